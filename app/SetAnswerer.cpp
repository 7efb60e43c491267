/*
 * Turns the schema's list of right names into clicks on the screen and a press of Submit. Answers
 * sorts what the step offers into right and wrong picks, taken from the first choices list if
 * there is one and otherwise from the first color map. PrepareRight and PrepareWrong build a
 * selection from those picks and store it, and GiveRight and GiveWrong play the stored selection,
 * so the matching prepare call has to come first. CheckReveal works from the schema and the screen
 * alone and needs no prepared selection.
 */
#include "app/SetAnswerer.h"

#include <algorithm>
#include <set>

#include "activities/MultiChoicePaC.h"
#include "app/RegionPoints.h"
#include "app/ScreenObjects.h"
#include "skin/base/UISkin.h"
#include "widgets/ActivityButton.h"

namespace cueplay::app {

SetAnswerer::SetAnswerer(const Context& context, activities::MultiChoicePaC& activity)
    : Answerer(context), _activity(activity) {}

bool SetAnswerer::Regions() const {
    return _activity.GetSchema().ChoicesList.empty();
}

bool SetAnswerer::Ready(int) const {
    return _activity.IsInteractable();
}

// An empty list gets words of its own because a wrong selection can be empty: with one right
// answer and no wrong ones, PrepareWrong reports "nothing selected, then Submit".
std::string SetAnswerer::Describe(const std::vector<Pick>& picks) {
    if (picks.empty())
        return "nothing selected";
    std::string text;
    for (const Pick& p : picks)
        text += (text.empty() ? "" : ", ") + p.Text;
    return text;
}

// On false the two lists may be partly filled, so callers use them only after true.
bool SetAnswerer::Answers(std::vector<Pick>& right, std::vector<Pick>& wrong, Finding& why) const {
    const auto& schema = _activity.GetSchema();
    right.clear();
    wrong.clear();
    std::set<std::string> seen;
    // Only the first pick of a right name is kept: options A, A, B with A and B right give the
    // right picks 0 and 2, and the second A lands in neither list.
    auto add = [&](Pick pick) {
        if (IsNamed(schema.CorrectAnswers, pick.Name)) {
            if (seen.insert(pick.Name).second)
                right.push_back(std::move(pick));
        } else {
            wrong.push_back(std::move(pick));
        }
    };
    if (!Regions()) {
        const auto& options = schema.ChoicesList.front().Options;
        // The option's position is stored as Index because Select uses it to find the button.
        for (size_t i = 0; i < options.size(); ++i)
            add({static_cast<int>(i), options[i].name, std::nullopt, "option '" + options[i].name + "'"});
    } else if (!schema.ColorMaps.empty()) {
        const auto& structures = schema.ColorMaps.front().Structures;
        for (size_t k = 0; k < structures.size(); ++k) {
            const auto& s = structures[k];
            RegionPoints::Result at = RegionPoints::Find(_activity, _world, s.Color);
            bool isRight = IsNamed(schema.CorrectAnswers, s.name);
            if (!at.Screen) {
                if (isRight) {
                    why = At(s.SourceLine, "the right region '" + s.name + "' (" + s.Color +
                                               ") cannot be clicked: " + at.WhyNone());
                    return false;
                }
                // A wrong region with no point to click is left out, since it could not be given
                // as an answer.
                continue;
            }
            add({static_cast<int>(k), s.name, at.Screen, "region '" + s.name + "'"});
        }
    }
    // The selection is right only when it holds exactly the listed names, each once.
    std::set<std::string> listed;
    for (const std::string& answer : schema.CorrectAnswers) {
        if (!listed.insert(answer).second) {
            auto line = _source.AnswerLines.find(answer);
            why = {_source.IndexFile,
                   line != _source.AnswerLines.end() ? line->second : _source.AnswerListLine,
                   "the index names the right answer '" + answer +
                       "' twice, but a selection holds each answer once: no selection is right"};
            return false;
        }
        if (!seen.count(answer)) {
            why = UnofferedAnswer(answer, 0);
            return false;
        }
    }
    return true;
}

// This also refills _wrong with every wrong pick, which is not a selection to submit; PrepareWrong
// has to run again before GiveWrong.
bool SetAnswerer::PrepareRight(int, Finding& why) {
    if (!Answers(_right, _wrong, why))
        return false;
    _rightText = Describe(_right) + ", then Submit";
    return true;
}

bool SetAnswerer::PrepareWrong(int, std::string& none) {
    Finding why;
    std::vector<Pick> right, wrongAnswers;
    if (!Answers(right, wrongAnswers, why)) {
        none = why.Message;
        return false;
    }
    // The right set with one answer swapped for a wrong one, else one short, else a wrong one alone.
    _wrong = right;
    // With A and B right and C and D wrong this selects A and C; without wrong answers it selects
    // A alone; without right ones, C alone.
    if (!wrongAnswers.empty() && !_wrong.empty())
        _wrong.back() = wrongAnswers.front();
    else if (!_wrong.empty())
        _wrong.pop_back();
    else if (!wrongAnswers.empty())
        _wrong.push_back(wrongAnswers.front());
    else {
        none = "the step offers no answers";
        return false;
    }
    _wrongText = Describe(_wrong) + ", then Submit";
    return true;
}

// The picks are taken by value so that the coroutine owns them while it is suspended between
// clicks.
engine::Routine SetAnswerer::Select(std::vector<Pick> picks) {
    for (const Pick& pick : picks) {
        if (pick.Screen) {
            co_await _hand.Click(*pick.Screen);
            continue;
        }
        const auto& buttons = _activity.Buttons();
        engine::Object* button =
            pick.Index < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(pick.Index)]
                ? buttons[static_cast<size_t>(pick.Index)]->GetObject()
                : nullptr;
        co_await ClickObject(button, pick.Text);
    }
    co_await ClickSubmit();
}

engine::Routine SetAnswerer::GiveRight(int) {
    co_await Select(_right);
}

engine::Routine SetAnswerer::GiveWrong(int) {
    co_await Select(_wrong);
}

VerifyReport::Reveal SetAnswerer::CheckReveal(int, std::string& note) const {
    const auto& schema = _activity.GetSchema();
    if (!Regions()) {
        const auto& options = schema.ChoicesList.front().Options;
        const auto& buttons = _activity.Buttons();
        const engine::Color right = skin::UISkin::Skin().CorrectColor;
        for (size_t i = 0; i < options.size() && i < buttons.size(); ++i) {
            if (!IsNamed(schema.CorrectAnswers, options[i].name))
                continue;
            if (!buttons[i] || !ScreenObjects::Painted(*buttons[i]->GetObject(), right)) {
                note = "the right option '" + options[i].name + "' is not shown as right";
                return VerifyReport::Reveal::Missing;
            }
        }
        return VerifyReport::Reveal::Shown;
    }
    // Without a color map there is nothing to compare, and NotChecked adds no failure in
    // StepPilot.
    if (schema.ColorMaps.empty())
        return VerifyReport::Reveal::NotChecked;
    const auto& structures = schema.ColorMaps.front().Structures;
    const auto& overlays = _activity.AnswerOverlays();
    for (size_t k = 0; k < structures.size(); ++k) {
        if (!IsNamed(schema.CorrectAnswers, structures[k].name))
            continue;
        // Overlays are matched to structures by position; a position past the end, an empty slot
        // and an inactive picture all count as not shown.
        if (k >= overlays.size() || !overlays[k] || !overlays[k]->IsActiveInHierarchy()) {
            note = "the answer picture of the right region '" + structures[k].name + "' is not shown";
            return VerifyReport::Reveal::Missing;
        }
    }
    return VerifyReport::Reveal::Shown;
}

}  // namespace cueplay::app
