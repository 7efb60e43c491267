/*
 * Turns clicks and focus keys into OnClick through Press, which checks IsInteractive for both.
 */
#include "platform/ui/Button.h"

namespace cueplay::ui {

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

void Button::Press() {
    if (!IsInteractive())
        return;
    OnClick.Invoke();
}

bool Button::OnFocusKey(const engine::KeyPress& key) {
    if (key.key != engine::Key::Enter && key.key != engine::Key::Space)
        return false;
    // Holding the key down presses once.
    if (!key.repeat)
        Press();
    // A repeat is reported as handled too, although it presses nothing.
    return true;
}

}  // namespace cueplay::ui
