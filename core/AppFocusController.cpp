#include "core/AppFocusController.h"

#include "platform/engine/Log.h"

namespace cueplay::core {

void AppFocusController::OnCreated() {
    _isFocused = true;
    if (!ClaimInstance())
        return;
    _focusSubscription = GetWorld().OnApplicationFocus.Subscribe([this](bool focused) {
        if (focused)
            TabFocused();
        else
            TabBlurred();
    });
}

void AppFocusController::OnDestroyed() {
    if (_focusSubscription)
        GetWorld().OnApplicationFocus.Unsubscribe(_focusSubscription);
}

void AppFocusController::TabFocused() {
    engine::Log::Info("Focused");
    _isFocused = true;
    OnFocus.Invoke(*this);
}

void AppFocusController::TabBlurred() {
    engine::Log::Info("Blurred");
    _isFocused = false;
    OnBlur.Invoke(*this);
}

}  // namespace cueplay::core
