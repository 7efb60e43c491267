/*
 * Turns a question about a picture's regions into clicks. PrepareRight and PrepareWrong read the
 * question's colour map from the schema, ask RegionPoints for a screen point per region and store
 * points and texts in the object. GiveRight and GiveWrong only click what was stored, so the
 * matching Prepare call must succeed first. CheckReveal then looks at the answer pictures of the
 * right regions. _used outlives a single call, so a wrong region without MultiClick is offered
 * once per question.
 */
#include "app/RegionAnswerer.h"

#include <set>

#include "activities/PaCColorMap.h"
#include "app/RegionPoints.h"

namespace cueplay::app {

namespace {

std::string Region(const XMLSchema::AnotherPointAndClick::Structure& s, const RegionPoints::Result& at) {
    std::string text = "region '" + s.name + "' (" + s.Color + ")";
    if (at.XML)
        text += " at (" + std::to_string(static_cast<int>(at.XML->x)) + ", " +
                std::to_string(static_cast<int>(at.XML->y)) + ")";
    return text;
}

}  // namespace

RegionAnswerer::RegionAnswerer(const Context& context, activities::PaCColorMap& activity)
    : Answerer(context), _activity(activity) {}

// A step without cue points still counts as one question. The count comes from the cue points, not
// from the colour maps, so the methods that index ColorMaps check q themselves.
int RegionAnswerer::Questions() const {
    return std::max<int>(1, static_cast<int>(_activity.CuePoints.size()));
}

bool RegionAnswerer::Ready(int) const {
    return _activity.IsInteractable();
}

engine::Routine RegionAnswerer::Open(int) {
    co_await PassVibrateGate(_activity);
}

bool RegionAnswerer::PrepareRight(int q, Finding& why) {
    const auto& schema = _activity.GetSchema();
    _right.clear();
    _rightText.clear();
    if (q >= static_cast<int>(schema.ColorMaps.size())) {
        why = At(schema.SourceLine, "question " + std::to_string(q) + " has no colour map to ask it on");
        return false;
    }
    const auto& map = schema.ColorMaps[static_cast<size_t>(q)];
    std::set<std::string> named;
    // When several structures share a right name, the first one is clicked and the insert into
    // named fails for the others.
    for (const auto& s : map.Structures) {
        if (!IsNamed(schema.CorrectAnswers, s.name) || !named.insert(s.name).second)
            continue;
        RegionPoints::Result at = RegionPoints::Find(_activity, _world, s.Color);
        // One right region out of reach fails the whole question, since the right answer is a
        // click on all of them.
        if (!at.Screen) {
            why = At(s.SourceLine, "the right region '" + s.name + "' (" + s.Color + ") of question " +
                                       std::to_string(q) + " cannot be clicked: " + at.WhyNone());
            return false;
        }
        _right.push_back(*at.Screen);
        _rightText += (_rightText.empty() ? "" : ", ") + Region(s, at);
    }
    if (_right.empty()) {
        why = NoRightAnswer(schema.CorrectAnswers, q);
        return false;
    }
    return true;
}

bool RegionAnswerer::PrepareWrong(int q, std::string& none) {
    const auto& schema = _activity.GetSchema();
    if (q >= static_cast<int>(schema.ColorMaps.size()))
        return false;
    std::string hidden;
    bool anyWrong = false;
    for (const auto& s : schema.ColorMaps[static_cast<size_t>(q)].Structures) {
        if (IsNamed(schema.CorrectAnswers, s.name))
            continue;
        anyWrong = true;
        std::string key = std::to_string(q) + ":" + s.name;
        // A wrong region is counted once, unless it takes any number of clicks.
        if (_used.count(key) && !s.MultiClick)
            continue;
        RegionPoints::Result at = RegionPoints::Find(_activity, _world, s.Color);
        // A region out of reach is not marked as used, so a later call can still pick it. If no
        // other region is found, the last such reason is reported.
        if (!at.Screen) {
            hidden = "wrong region '" + s.name + "' cannot be clicked: " + at.WhyNone();
            continue;
        }
        // Marked when prepared, not when clicked: a second call moves on to another region even if
        // GiveWrong never ran.
        _used.insert(key);
        _wrong = *at.Screen;
        _wrongText = Region(s, at);
        return true;
    }
    none = !anyWrong        ? "every region is right"
           : hidden.empty() ? "every wrong region has been clicked"
                            : hidden;
    return false;
}

engine::Routine RegionAnswerer::GiveRight(int) {
    // The loop runs over its own copy because the coroutine suspends at each click, and a
    // PrepareRight in between would clear _right.
    std::vector<engine::Vec2> points = _right;
    for (engine::Vec2 p : points)
        co_await _hand.Click(p);
}

engine::Routine RegionAnswerer::GiveWrong(int) {
    co_await _hand.Click(_wrong);
}

VerifyReport::Reveal RegionAnswerer::CheckReveal(int q, std::string& note) const {
    const auto& schema = _activity.GetSchema();
    if (q >= static_cast<int>(schema.ColorMaps.size()))
        return VerifyReport::Reveal::NotChecked;
    const auto& overlays = _activity.ButtonOverlays();
    bool any = false;
    for (const auto& s : schema.ColorMaps[static_cast<size_t>(q)].Structures) {
        if (!IsNamed(schema.CorrectAnswers, s.name))
            continue;
        auto k = static_cast<size_t>(s.HiddenImage);
        // Slot 0 and negative numbers mean no picture. The sign is tested first, because a
        // negative number cast to size_t becomes a huge index.
        if (s.HiddenImage <= 0 || k >= overlays.size() || !overlays[k])
            continue;
        any = true;
        if (!overlays[k]->IsActiveInHierarchy()) {
            note = "the answer picture of region '" + s.name + "' is not shown";
            return VerifyReport::Reveal::Missing;
        }
    }
    if (!any) {
        note = "no right region of question " + std::to_string(q) +
               " has an answer picture (its HiddenImage) to show";
        return VerifyReport::Reveal::Missing;
    }
    return VerifyReport::Reveal::Shown;
}

}  // namespace cueplay::app
