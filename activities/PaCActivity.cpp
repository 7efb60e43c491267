/*
 * Judges named picks against the current question and runs the vibrate gate in front of them.
 * GenerateUI resets the per-question state and then calls DoGenerateUI, where a subclass registers
 * its answers; later picks go through OnClick, which registers an attempt or completion.
 * UpdateActivity hands presses to CheckVibrate and holds back DoUpdateActivity until the gate is
 * open.
 */
#include "activities/PaCActivity.h"

#include <algorithm>

#include "content/loading/ContentLoader.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "playback/shell/FeedbackToastUI.h"

namespace cueplay::activities {

using XMLSchema::XMLUtils;

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

PaCActivity::PaCActivity(std::string name, std::string feedback, ActivityType type,
                         std::shared_ptr<const Schema> schema, const std::optional<std::string>& bgImage)
    : InteractiveActivity(std::move(name), std::move(feedback), type, *schema, bgImage),
      _schema(std::move(schema)) {
    // Without _vibrateNode the gate counts as open, even if the schema has a Vibrate entry; other
    // activity types depend on that.
    if (type == ActivityType::PointAndVibrate)
        _vibrateNode = _schema->Vibrate;
    for (const Schema::ColorMap& map : _schema->ColorMaps)
        DeclareColormap(map.Map);
}

bool PaCActivity::IsAnswerCorrect(const std::string& name) const {
    return Contains(_schema->CorrectAnswers, name);
}

// Counts the correct answers as they are registered, which gives OnClick its completion threshold.
void PaCActivity::RegisterAnswer(const std::string& name, bool multiClick) {
    _unclickedAnswers.push_back(name);
    if (IsAnswerCorrect(name))
        ++_numAnswersForSubInteractive;
    if (multiClick)
        _multiClickAnswers.push_back(name);
}

void PaCActivity::LogMissingEntry(const char* listName, int cuePointInd) const {
    engine::Log::Error("Step '" + Name + "' has no " + listName + " entry for question " +
                       std::to_string(cuePointInd + 1) + "; it cannot be answered");
}

// Null, with a log entry, when the whole list is absent or is too short for this question. The
// returned string belongs to the schema.
const std::string* PaCActivity::QuestionInstructions(int cuePointInd) const {
    if (!_schema->InstructionList) {
        LogMissingEntry("InstructionList", cuePointInd);
        return nullptr;
    }
    return QuestionEntry(_schema->InstructionList->Instructions, cuePointInd, "Instructions");
}

void PaCActivity::GenerateUI(int cuePointInd) {
    if (cuePointInd >= 0 && static_cast<size_t>(cuePointInd) < _schema->ColorMaps.size())
        InitColormap(_schema->ColorMaps[static_cast<size_t>(cuePointInd)].Map);
    _numCorrect = 0;
    _numAnswersForSubInteractive = 0;
    _cuePointInd = cuePointInd;
    _unclickedAnswers.clear();
    _multiClickAnswers.clear();
    if (_vibrateNode) {
        // Closes the gate again for each question, before DoGenerateUI, because a subclass may
        // read IsInVibrateMode while it builds its buttons.
        _vibrateCompleted = false;
        if (auto* toast = playback::FeedbackToastUI::Instance())
            toast->Info(XMLUtils::IsBlank(_vibrateNode->instructions) ? DEFAULT_VIBRATE_INSTRUCTIONS
                                                                      : _vibrateNode->instructions,
                        false);
    } else {
        _vibrateCompleted = true;
    }
    DoGenerateUI(cuePointInd);
}

void PaCActivity::DestroyUI() {
    ResetAttempts();
    DoDestroyUI();
}

// With three correct answers registered, the first two correct picks are successful attempts and
// the third is the completion.
bool PaCActivity::OnClick(const std::string& name) {
    if (!Contains(_unclickedAnswers, name))
        return false;
    std::optional<std::string> explanation = _schema->GetExplanation(_cuePointInd, name);
    bool correct = IsAnswerCorrect(name);
    if (correct) {
        ++_numCorrect;
        if (_numCorrect < _numAnswersForSubInteractive)
            RegisterAttempt(true, std::move(explanation));
        else
            RegisterCompletion(std::move(explanation));
    } else {
        RegisterAttempt(false, std::move(explanation));
    }
    // A wrong name is retired as well, so repeating it costs no second attempt unless it is marked
    // multi-click.
    if (!Contains(_multiClickAnswers, name))
        std::erase(_unclickedAnswers, name);
    return correct;
}

void PaCActivity::UpdateActivity() {
    if (!IsUIOpen() && _schema->Vibrate && engine::Input::GetPrimaryButtonDown())
        CheckVibrate(engine::Input::PointerPosition());
    // Asked again after CheckVibrate, so the press that opens the gate lets DoUpdateActivity run
    // in the same call.
    if (!IsInVibrateMode())
        DoUpdateActivity();
}

void PaCActivity::PickWithoutPointer(engine::Vec2 screenPos) {
    if (IsUIOpen())
        return;
    // As a click does it: the press meets the gate, the release (past the gate) picks.
    if (_schema->Vibrate)
        CheckVibrate(screenPos);
    if (!IsInVibrateMode())
        DoPickAt(screenPos);
}

// Requires _schema->Vibrate to be set; both callers test it. A point without a colour counts as a
// miss.
void PaCActivity::CheckVibrate(engine::Vec2 screenPos) {
    const XMLSchema::VibrateNode& vibrate = *_schema->Vibrate;
    std::optional<std::string> color = ColorJudgedAt(screenPos);
    bool match = color && CompareHexColors(*color, vibrate.color);
    auto* toast = playback::FeedbackToastUI::Instance();
    if (match) {
        if (IsInVibrateMode()) {
            if (toast)
                toast->Info(vibrate.resultMessage, true);
            // Set before OnVibrateComplete so that the hook already sees the gate open. Neither
            // step depends on a toast being there.
            _vibrateCompleted = true;
            OnVibrateComplete();
        } else if (toast && !toast->IsVisible()) {
            toast->Info(vibrate.resultMessage, true);
        }
        return;
    }
    if (!IsInVibrateMode() || !toast)
        return;
    // The first miss while a toast is showing just dismisses it; the next one brings up the miss
    // message.
    if (toast->IsVisible())
        toast->Hide();
    else
        toast->Response(
            XMLUtils::IsBlank(vibrate.incorrectMessage) ? DEFAULT_VIBRATE_MISS : vibrate.incorrectMessage,
            false, false, false);
}

}  // namespace cueplay::activities
