/*
 * Answers an option question as a learner would, whether the options are buttons or video clips.
 * Each constructor sets one of _buttons and _clips, and that decides how an option is found and
 * pressed. PrepareRight and PrepareWrong choose the options and leave them in _right and _wrong;
 * GiveRight and GiveWrong press whatever was chosen last, so each must follow its own Prepare
 * call. CheckReveal then compares the colours on the screen with the list of correct names.
 */
#include "app/OptionAnswerer.h"

#include <algorithm>

#include "activities/PaCActivityButton.h"
#include "activities/VideoPaC.h"
#include "app/ScreenObjects.h"
#include "content/schema/XMLUtils.h"
#include "playback/shell/UIPrefabs.h"
#include "skin/base/UISkin.h"

namespace cueplay::app {

OptionAnswerer::OptionAnswerer(const Context& context, activities::PaCActivityButton& activity)
    : Answerer(context), _activity(activity), _buttons(&activity) {}

OptionAnswerer::OptionAnswerer(const Context& context, activities::VideoPaC& activity)
    : Answerer(context), _activity(activity), _clips(&activity) {}

// An activity without cue points still asks one question, hence the minimum of 1.
int OptionAnswerer::Questions() const {
    return std::max<int>(1, static_cast<int>(_activity.CuePoints.size()));
}

bool OptionAnswerer::IsRight(const std::string& name) const {
    return IsNamed(_activity.GetSchema().CorrectAnswers, name);
}

// Null means the option has nothing to press: the index is past the end, the slot is empty or, for
// clips, the prefabs or the clip's button are missing. Only the upper bound is tested, so i must
// not be negative.
engine::Object* OptionAnswerer::OptionObject(int i) const {
    if (_buttons) {
        const auto& buttons = _buttons->Buttons();
        return i < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(i)]
                   ? buttons[static_cast<size_t>(i)]->GetObject()
                   : nullptr;
    }
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs || i >= static_cast<int>(prefabs->VideoButtons.size()))
        return nullptr;
    video::VideoButtonControl* clip = prefabs->VideoButtons[static_cast<size_t>(i)].Get();
    return clip && clip->VideoButton() ? clip->VideoButton()->GetObject() : nullptr;
}

// Neither index is checked here, so callers must first hold q and i against the schema. Clips are
// numbered from 1 for the reader: i = 0 reads as clip 1.
std::string OptionAnswerer::Describe(int q, int i) const {
    const auto& option =
        _activity.GetSchema().ChoicesList[static_cast<size_t>(q)].Options[static_cast<size_t>(i)];
    std::string what = _clips ? "clip " + std::to_string(i + 1) : "option";
    std::string text = XMLSchema::XMLUtils::IsBlank(option.TextContent) ? std::string()
                                                                        : " (\"" + option.TextContent + "\")";
    return what + " '" + option.name + "'" + text;
}

engine::Routine OptionAnswerer::Open(int) {
    co_await PassVibrateGate(_activity);
}

// Collects the index of each right option in the order of the schema. The previous choice is
// cleared first, so a question that fails here cannot leave an older answer to be given.
bool OptionAnswerer::PrepareRight(int q, Finding& why) {
    const auto& schema = _activity.GetSchema();
    _right.clear();
    _rightText.clear();
    if (q >= static_cast<int>(schema.ChoicesList.size())) {
        why = At(schema.SourceLine, "question " + std::to_string(q) + " has no <Choices> to ask");
        return false;
    }
    const auto& choices = schema.ChoicesList[static_cast<size_t>(q)];
    for (size_t i = 0; i < choices.Options.size(); ++i) {
        if (!IsRight(choices.Options[i].name))
            continue;
        _right.push_back(static_cast<int>(i));
        _rightText += (_rightText.empty() ? "" : ", ") + Describe(q, static_cast<int>(i));
    }
    if (_right.empty()) {
        why = NoRightAnswer(schema.CorrectAnswers, q);
        return false;
    }
    // Tested before anything is pressed, so a missing button is reported against its own source
    // line and not discovered halfway through the answer.
    for (int i : _right) {
        if (!OptionObject(i)) {
            why = At(choices.Options[static_cast<size_t>(i)].SourceLine,
                     "the right " + Describe(q, i) + " has no " + (_clips ? "clip button" : "button") +
                         " on the screen");
            return false;
        }
    }
    return true;
}

// When the question has no choices at all, this returns false and leaves none untouched; in the
// other failing case none says why.
bool OptionAnswerer::PrepareWrong(int q, std::string& none) {
    const auto& schema = _activity.GetSchema();
    _wrong = -1;
    if (q >= static_cast<int>(schema.ChoicesList.size()))
        return false;
    const auto& options = schema.ChoicesList[static_cast<size_t>(q)].Options;
    bool anyWrong = false;
    for (size_t i = 0; i < options.size(); ++i) {
        if (IsRight(options[i].name))
            continue;
        anyWrong = true;
        // A wrong pick is counted once, unless the option takes any number of picks.
        std::string key = std::to_string(q) + ":" + std::to_string(i);
        // The key joins question and option, so option 3 of question 1 is 1:3 and does not use up
        // option 3 of question 2. For clips MultiClick is disregarded, and a clip already given is
        // not offered again.
        if (_used.count(key) && (!options[i].MultiClick || _clips))
            continue;
        _used.insert(key);
        _wrong = static_cast<int>(i);
        _wrongText = Describe(q, _wrong);
        return true;
    }
    none = anyWrong ? "every wrong option has been given" : "every option is right";
    return false;
}

engine::Routine OptionAnswerer::Pick(int i) {
    // For a button the press is the whole answer, so nothing is submitted.
    if (!_clips) {
        co_await ClickObject(OptionObject(i), "an option button");
        co_return;
    }
    // A clip already selected (the first one is, and after a failure the next one left) takes no
    // press: it is submitted as it stands.
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    video::VideoButtonControl* clip = prefabs && static_cast<size_t>(i) < prefabs->VideoButtons.size()
                                          ? prefabs->VideoButtons[static_cast<size_t>(i)].Get()
                                          : nullptr;
    if (!clip || !clip->IsSelected())
        co_await ClickObject(OptionObject(i), "clip button " + std::to_string(i + 1));
    co_await ClickSubmit();
}

engine::Routine OptionAnswerer::GiveRight(int) {
    // Iterates over a copy because the routine is suspended during each pick; a PrepareRight in
    // between would otherwise change the vector under the loop.
    std::vector<int> right = _right;
    for (int i : right)
        co_await Pick(i);
}

engine::Routine OptionAnswerer::GiveWrong(int) {
    if (_wrong >= 0)
        co_await Pick(_wrong);
}

// Looks at the right options only: each must be painted in the skin's correct colour, and the
// first that is not ends the check with a note naming it. How the wrong options are drawn has no
// influence.
VerifyReport::Reveal OptionAnswerer::CheckReveal(int q, std::string& note) const {
    const auto& schema = _activity.GetSchema();
    if (q >= static_cast<int>(schema.ChoicesList.size()))
        return VerifyReport::Reveal::NotChecked;
    const auto& options = schema.ChoicesList[static_cast<size_t>(q)].Options;
    const engine::Color right = skin::UISkin::Skin().CorrectColor;
    for (size_t i = 0; i < options.size(); ++i) {
        if (!IsRight(options[i].name))
            continue;
        engine::Object* object = OptionObject(static_cast<int>(i));
        if (!object || !ScreenObjects::Painted(*object, right)) {
            note = "the right " + Describe(q, static_cast<int>(i)) + " is not shown as right";
            return VerifyReport::Reveal::Missing;
        }
    }
    return VerifyReport::Reveal::Shown;
}

}  // namespace cueplay::app
