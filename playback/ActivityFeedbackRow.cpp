/*
 * Fills one result row: SetElements stores the tick, the cross and the text, which the other
 * methods then update. It must come first, since a missing element is skipped silently.
 */
#include "playback/ActivityFeedbackRow.h"

#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace cueplay::playback {

void ActivityFeedbackRow::SetElements(engine::Object* check, engine::Object* xmark, ui::Text* text) {
    _check = check;
    _xmark = xmark;
    _text = text;
}

void ActivityFeedbackRow::Init(const std::string& text) {
    if (_text)
        _text->SetText(text);
}

void ActivityFeedbackRow::SetWasCorrect(bool wasCorrect) {
    if (_check)
        _check->SetActive(wasCorrect);
    if (_xmark)
        _xmark->SetActive(!wasCorrect);
}

}  // namespace cueplay::playback
