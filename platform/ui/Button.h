#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::ui {

// A push button: a click (press and release on it), or Enter or Space while it has the keyboard
// focus, raises OnClick while it is interactable. A button that is not interactable still takes
// the pointer, so nothing behind it is clicked.
class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<> OnClick;

    void OnPointerClick(const PointerEventData& data) override;
    // What a click does, for code that presses the button itself.
    void Press();
    bool OnFocusKey(const engine::KeyPress& key) override;
};

}  // namespace cueplay::ui
