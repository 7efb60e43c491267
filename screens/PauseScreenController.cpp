/*
 * Follows the application's focus to show or hide a panel. Blur shows it; focus hides it at once
 * or, with a button or touch still down, sets WaitForUnpause so that OnLateFrame hides it on the
 * release. OnFirstFrame subscribes and OnDestroyed unsubscribes through the stored handle.
 */
#include "screens/PauseScreenController.h"

#include "core/AppFocusController.h"
#include "platform/engine/Input.h"

namespace cueplay::screens {

void PauseScreenController::Show(bool shown) {
    if (_pauseScreen)
        _pauseScreen->SetActive(shown);
}

void PauseScreenController::OnFirstFrame() {
    core::AppFocusController* focus = core::AppFocusController::Instance();
    if (!focus) {
        Show(false);
        return;
    }
    _focus = focus;
    engine::Handle<PauseScreenController> self(this);
    _blurSub = focus->OnBlur.Subscribe([self](core::AppFocusController&) {
        if (self)
            self->OnBlur();
    });
    _focusSub = focus->OnFocus.Subscribe([self](core::AppFocusController&) {
        if (self)
            self->OnFocus();
    });
    // The events tell only of changes, so the starting state is read directly: focus may already
    // be gone by the first frame.
    Show(!focus->IsFocused());
}

void PauseScreenController::OnDestroyed() {
    if (core::AppFocusController* focus = _focus.Get()) {
        focus->OnBlur.Unsubscribe(_blurSub);
        focus->OnFocus.Unsubscribe(_focusSub);
    }
}

void PauseScreenController::OnBlur() {
    Show(true);
}

void PauseScreenController::OnFocus() {
    if (engine::Input::GetPrimaryButton() || engine::Input::TouchCount() > 0)
        WaitForUnpause = true;
    else
        Show(false);
}

void PauseScreenController::OnLateFrame() {
    if (WaitForUnpause && engine::Input::GetPrimaryButtonUp()) {
        WaitForUnpause = false;
        Show(false);
    }
}

}  // namespace cueplay::screens
