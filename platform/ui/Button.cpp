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

}  // namespace cueplay::ui
