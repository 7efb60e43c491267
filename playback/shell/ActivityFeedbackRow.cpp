/*
 * Shows one question's result by switching the row's marks so that at most one is visible; any
 * widget may be missing and is then skipped.
 */
#include "playback/shell/ActivityFeedbackRow.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace cueplay::playback {

void ActivityFeedbackRow::SetElements(engine::Object* check, engine::Object* xmark, ui::Text* text,
                                      engine::Object* notAnswered) {
    _check = check;
    _xmark = xmark;
    _text = text;
    _notAnswered = notAnswered;
}

void ActivityFeedbackRow::Init(const std::string& text) {
    if (_text)
        _text->SetText(text);
}

// A bool cannot say "unanswered", so false gives the cross even when a notAnswered mark is set.
void ActivityFeedbackRow::SetWasCorrect(bool wasCorrect) {
    SetResult(wasCorrect ? scoring::QuestionResult::Correct : scoring::QuestionResult::Wrong);
}

void ActivityFeedbackRow::SetResult(scoring::QuestionResult result) {
    using scoring::QuestionResult;
    bool unanswered = result == QuestionResult::NotAnswered && _notAnswered;
    if (_check)
        _check->SetActive(result == QuestionResult::Correct);
    // Defined as neither of the other two, so an unanswered question lands here when its mark is
    // missing.
    if (_xmark)
        _xmark->SetActive(result != QuestionResult::Correct && !unanswered);
    if (_notAnswered)
        _notAnswered->SetActive(unanswered);
}

}  // namespace cueplay::playback
