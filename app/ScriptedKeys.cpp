/*
 * Turns the keyboard lines of a script into steps and plays them as key events. Parse checks a
 * line completely, and Advance relies on that: it indexes the key list and reads the held key
 * without testing them again. Advance is called with the same step, once a frame, until it stops
 * answering Waiting. Progress between those calls lives in members, which Reset clears when a step
 * is done; a failed step keeps its progress and error text until Reset is called.
 */
#include "app/ScriptedKeys.h"

#include <sstream>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/UISystem.h"

namespace cueplay::app {

namespace {

// One key as two listeners know it: key goes to the world's input, edit to the renderer's keyboard
// for a field being edited. Either half may be absent, as nullopt or None, and Press then skips
// it.
struct KeyName {
    const char* name;
    std::optional<engine::Key> key;
    render::EditKey edit;
};
using Edit = render::EditKey;
// As the window maps them: the keys both the focus and a field being edited hear.
const KeyName KEY_NAMES[] = {
    {"tab", engine::Key::Tab, Edit::Tab},        {"enter", engine::Key::Enter, Edit::Submit},
    {"space", engine::Key::Space, Edit::None},   {"up", engine::Key::Up, Edit::None},
    {"down", engine::Key::Down, Edit::None},     {"left", engine::Key::Left, Edit::Left},
    {"right", engine::Key::Right, Edit::Right},  {"escape", engine::Key::Escape, Edit::None},
    {"home", engine::Key::Home, Edit::Home},     {"end", engine::Key::End, Edit::End},
    {"backspace", std::nullopt, Edit::Backspace}};

// Only a leading shift+ is understood: "shift+tab" sets shift and looks up "tab", while "shift+"
// alone leaves an empty word that matches no name. Names are compared exactly, so "Tab" is not
// found.
std::optional<ScriptedKeys::Step::Key> ParseKey(std::string word) {
    ScriptedKeys::Step::Key press;
    if (word.rfind("shift+", 0) == 0) {
        press.shift = true;
        word = word.substr(6);
    }
    for (const KeyName& k : KEY_NAMES)
        if (word == k.name) {
            press.key = k.key;
            press.edit = k.edit;
            return press;
        }
    return std::nullopt;
}

ui::KeyboardFocus* Focus() {
    ui::UISystem* system = ui::UISystem::Find();
    return system ? &system->Focus() : nullptr;
}

std::string FocusedName() {
    ui::KeyboardFocus* focus = Focus();
    ui::IFocusTarget* t = focus ? focus->Focused() : nullptr;
    return t ? t->AccessibleName() : std::string();
}

// How many Tabs may go by without the focus landing where it should: a round of every target
// twice over (targets come and go while a question opens).
constexpr int MAX_TABS = 120;
const ScriptedKeys::Step::Key TAB{engine::Key::Tab, render::EditKey::Tab, false};

}  // namespace

bool ScriptedKeys::Handles(const std::string& word) {
    return word == "key" || word == "tab-to" || word == "tab-to-color" || word == "hold-key";
}

// On false the step may be partly filled, for instance with the keys before a bad one, so it
// should be dropped. A word that is none of the first three is read as hold-key, so Handles has to
// be asked first.
bool ScriptedKeys::Parse(const std::string& word, const std::string& rest, Step& step, std::string& why) {
    std::istringstream in(rest);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    if (word == "key") {
        step.kind = Step::Kind::Key;
        for (const std::string& w : words) {
            std::optional<Step::Key> key = ParseKey(w);
            if (!key) {
                why =
                    "key takes key names: tab, shift+tab, enter, space, up, down, left, right, escape, home, "
                    "end, backspace ('" +
                    w + "' is none)";
                return false;
            }
            step.keys.push_back(*key);
        }
        if (step.keys.empty()) {
            why = "key takes one or more key names";
            return false;
        }
        return true;
    }
    if (word == "tab-to") {
        step.kind = Step::Kind::TabTo;
        step.text = rest;
        if (rest.empty()) {
            why = "tab-to needs the name of what to focus";
            return false;
        }
        return true;
    }
    if (word == "tab-to-color") {
        step.kind = Step::Kind::TabToColor;
        // The digits are checked from position 2, after the 0x, so the stoul further down gets
        // exactly six hex digits and cannot throw.
        bool ok = !words.empty() && words.size() <= 2 && words[0].size() == 8 &&
                  words[0].rfind("0x", 0) == 0 &&
                  words[0].find_first_not_of("0123456789abcdefABCDEF", 2) == std::string::npos;
        int tolerance = ScriptedLearner::DEFAULT_COLOR_TOLERANCE;
        if (ok && words.size() == 2) {
            try {
                size_t used = 0;
                tolerance = std::stoi(words[1], &used);
                // A number with something after it is refused: "12x" is three characters long, but
                // stoi uses only two.
                ok = used == words[1].size() && tolerance >= 0 && tolerance <= 255;
            } catch (const std::exception&) {
                ok = false;
            }
        }
        if (!ok) {
            why = "tab-to-color takes a colour 0xRRGGBB and, optionally, a tolerance 0..255";
            return false;
        }
        step.color = static_cast<uint32_t>(std::stoul(words[0].substr(2), nullptr, 16));
        step.tolerance = tolerance;
        step.text = words[0];
        return true;
    }
    step.kind = Step::Kind::HoldKey;
    std::optional<Step::Key> key = words.size() == 2 ? ParseKey(words[0]) : std::nullopt;
    float seconds = -1;
    if (key) {
        try {
            size_t used = 0;
            seconds = std::stof(words[1], &used);
            if (used != words[1].size())
                seconds = -1;
        } catch (const std::exception&) {
            seconds = -1;
        }
    }
    // A key with no engine key, such as backspace, cannot be held, because Advance sends the hold
    // to the world's input alone. This test is what lets it dereference the key unchecked.
    if (!key || !key->key || seconds < 0) {
        why = "hold-key takes a key name and a number of seconds";
        return false;
    }
    step.keys.push_back(*key);
    step.seconds = seconds;
    return true;
}

// The count of keys pressed is left alone, since it runs over all steps.
void ScriptedKeys::Reset() {
    _next = 0;
    _tabs = 0;
    _colorAt.reset();
    _holdStart = -1;
    _error.clear();
}

// Down and up go into the queue in the same frame. The edit key goes out as well, so one word
// serves both the focus and a text field; shift reaches only the world's input.
void ScriptedKeys::Press(const Step::Key& key) {
    if (key.key) {
        _world.InputData().KeyDown(*key.key, key.shift);
        _world.InputData().KeyUp(*key.key);
    }
    if (key.edit != render::EditKey::None)
        if (ui::UISystem* system = ui::UISystem::Find())
            system->Renderer().Keys().Press(key.edit);
    ++_keysPressed;
}

ScriptedKeys::Result ScriptedKeys::Fail(std::string why) {
    _error = std::move(why);
    return Result::Failed;
}

ScriptedKeys::Result ScriptedKeys::Advance(
    const Step& step, const std::function<std::optional<engine::Vec2>(const Step&)>& findColor) {
    ui::KeyboardFocus* focus = Focus();
    switch (step.kind) {
        case Step::Kind::Key: {
            // One key goes out per call: for "key tab tab enter" the first two calls answer
            // Waiting and the third Done. The list must not be empty, which Parse ensures.
            Press(step.keys[_next++]);
            if (_next < step.keys.size())
                return Result::Waiting;
            Reset();
            return Result::Done;
        }
        case Step::Kind::HoldKey: {
            const double now = engine::Time::TimeSinceStart();
            // A negative start means the key is not down yet. With 0.5 seconds and a start at
            // 10.0, a call at 10.4 still waits and one at 10.5 lets go. Even 0 seconds leaves the
            // key down until the next call.
            if (_holdStart < 0) {
                _holdStart = now;
                _world.InputData().KeyDown(*step.keys.front().key);
                ++_keysPressed;
                return Result::Waiting;
            }
            if (now - _holdStart < step.seconds)
                return Result::Waiting;
            _world.InputData().KeyUp(*step.keys.front().key);
            Reset();
            return Result::Done;
        }
        case Step::Kind::TabTo: {
            if (!focus)
                return Fail("nothing on screen takes the keyboard");
            // Tested before any Tab is sent, so a target that already has the focus costs no key
            // press.
            if (FocusedName().find(step.text) != std::string::npos) {
                Reset();
                return Result::Done;
            }
            // Wait until it can be reached at all, then Tab to it.
            bool reachable = false;
            if (ui::UISystem* system = ui::UISystem::Find())
                for (ui::IFocusTarget* t : ui::KeyboardFocus::Targets(*system))
                    reachable = reachable || t->AccessibleName().find(step.text) != std::string::npos;
            // Waiting here uses up none of the allowed Tabs, so a target that appears late still
            // gets the full count.
            if (!reachable)
                return Result::Waiting;
            // 120 Tabs are sent; the call that would send the next one fails instead.
            if (++_tabs > MAX_TABS)
                return Fail("Tab never brought the focus to '" + step.text + "'");
            Press(TAB);
            return Result::Waiting;
        }
        case Step::Kind::TabToColor: {
            if (!focus)
                return Fail("nothing on screen takes the keyboard");
            // The point is found once and kept until Reset, so every later Tab is judged against
            // the same place. While findColor has no answer it is asked again on each call, and no
            // Tab goes out.
            if (!_colorAt) {
                _colorAt = findColor(step);
                return Result::Waiting;
            }
            // With no ring to show, the step simply tabs on.
            if (std::optional<engine::Rect> ring = focus->RingRect(); ring && ring->Contains(*_colorAt)) {
                Reset();
                return Result::Done;
            }
            if (++_tabs > MAX_TABS)
                return Fail("Tab never put the focus ring around the part drawn in " + step.text);
            Press(TAB);
            return Result::Waiting;
        }
        default:
            return Fail("not a key step");
    }
}

std::string ScriptedKeys::WaitingFor(const Step& step) const {
    switch (step.kind) {
        case Step::Kind::TabTo:
            return "something the keyboard reaches called '" + step.text + "'";
        case Step::Kind::TabToColor:
            return "a part drawn in " + step.text;
        default:
            return "the keys";
    }
}

}  // namespace cueplay::app
