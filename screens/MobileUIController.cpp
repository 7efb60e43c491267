/*
 * Gathers the buttons registered since the last late step and starts a drag on one of them. It
 * registers itself as the drag arbiter, so buttons reach it through that hook.
 */
#include "screens/MobileUIController.h"

#include "platform/engine/Object.h"
#include "widgets/ActivityButton.h"

namespace cueplay::screens {

void MobileUIController::OnCreated() {
    if (!ClaimInstance())
        return;
    widgets::RegisterHook<widgets::IDragArbiter>(this);
    _clickedButtons.clear();
}

void MobileUIController::OnDestroyed() {
    widgets::UnregisterHook<widgets::IDragArbiter>(this);
}

void MobileUIController::RegisterClickedButton(widgets::ActivityButton* button) {
    _clickedButtons.emplace_back(button);
}

void MobileUIController::OnLateFrame() {
    if (_clickedButtons.empty())
        return;
    widgets::ActivityButton* top = nullptr;
    // Starting at -1 lets index 0 win. With indices 2, 5 and 5 the second button is chosen, since
    // an equal index does not replace it.
    int topIndex = -1;
    for (auto& handle : _clickedButtons) {
        widgets::ActivityButton* button = handle.Get();
        if (!button)
            continue;
        int index = button->GetObject()->SiblingIndex();
        if (index > topIndex) {
            top = button;
            topIndex = index;
        }
    }
    // Emptied before the drag starts, so a registration made during that call is kept for the next
    // pass.
    _clickedButtons.clear();
    if (top)
        top->DoStartDragMobile();
}

}  // namespace cueplay::screens
