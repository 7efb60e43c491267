/*
 * Prints what a script could press or wait for, each time the set of pressable things changes. The
 * constructor hooks Poll into the world's render stage, and Poll compares the summary Describe
 * hands back with the previous one before printing. Describe keeps nothing between calls, so it
 * also works without a lister.
 */
#include "app/ObjectLister.h"

#include <cstdio>
#include <map>
#include <set>

#include "app/ScreenObjects.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace cueplay::app {

namespace {

constexpr size_t MAX_TEXT = 60;

// Line breaks become spaces so that each text stays on one line of the listing. The limit includes
// the dots: 70 characters become the first 57 plus three dots, 60 in all.
std::string Shortened(std::string text) {
    for (char& c : text)
        c = c == '\n' ? ' ' : c;
    if (text.size() > MAX_TEXT)
        text = text.substr(0, MAX_TEXT - 3) + "...";
    return text;
}

}  // namespace

ObjectLister::ObjectLister(engine::World& world) : _world(world) {
    // The callback captures this, so the stage must be removed before the lister goes away; the
    // destructor does that.
    _stageId = _world.AddStage(engine::FrameStage::Render, [this] { Poll(); });
}

ObjectLister::~ObjectLister() {
    _world.RemoveStage(_stageId);
}

std::string ObjectLister::Describe(engine::World& world, std::string* pressable) {
    std::map<std::string, int> seen;  // objects of each name so far, as NAME#N counts them
    std::string buttons, texts;
    std::set<std::string> textsSeen;
    bool picture = false;
    ScreenObjects::ForEachActive(world, [&](engine::Object& o) {
        // Counted before any test, so an object that cannot be pressed still takes a number: if
        // the first of two objects named Next is disabled, the second is listed as Next#1.
        int index = seen[o.Name()]++;
        if (o.Name() == "Content")
            picture = true;
        if (auto* selectable = o.GetComponent<ui::Selectable>();
            selectable && selectable->IsEnabled() && selectable->IsInteractable() &&
            ScreenObjects::Pressable(o, ScreenObjects::Middle(o))) {
            buttons += "    click " + o.Name() + (index > 0 ? "#" + std::to_string(index) : "") + "\n";
        }
        if (auto* label = o.GetComponent<ui::Text>(); label && label->IsEnabled()) {
            std::string text = Shortened(label->GetText());
            if (text.find_first_not_of(" \t") != std::string::npos && textsSeen.insert(text).second)
                texts += "    wait-for-text " + text + "\n";
        }
    });
    std::string out;
    out += buttons.empty() ? "  nothing can be pressed\n" : "  buttons:\n" + buttons;
    if (!texts.empty())
        out += "  texts:\n" + texts;
    // The picture is part of the summary, so its coming or going triggers a new listing even when
    // the buttons stay the same.
    if (pressable)
        *pressable = buttons + (picture ? "picture" : "");
    if (picture)
        out +=
            "  the lesson's picture is up: click-color 0xRRGGBB (a colour the picture draws the part in) "
            "or click-xml X Y (854 x 480, origin top-left)\n";
    return out;
}

void ObjectLister::Poll() {
    // A new listing when what can be pressed changes; texts change all the time (a running clock).
    std::string pressable;
    std::string now = Describe(_world, &pressable);
    // _last starts empty, so nothing is printed until something can be pressed.
    if (pressable == _last)
        return;
    _last = pressable;
    std::printf("On screen at %.1f s:\n%s", engine::Time::TimeSinceStart(), now.c_str());
    std::fflush(stdout);
}

}  // namespace cueplay::app
