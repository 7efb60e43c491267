#pragma once

#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SingleInstance.h"
#include "widgets/ActivityButton.h"
#include "widgets/ActivityScreenHooks.h"

namespace cueplay::screens {

// Decides, once per frame, which of the draggable activity buttons a touch began on starts to be
// dragged: the one drawn on top (highest index among its siblings), the first registered on a tie.
class MobileUIController : public engine::SingleInstance<MobileUIController, false>,
                           public widgets::IDragArbiter {
  public:
    void RegisterClickedButton(widgets::ActivityButton* button) override;
    size_t PendingCount() const { return _clickedButtons.size(); }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnLateFrame() override;

  private:
    std::vector<engine::Handle<widgets::ActivityButton>> _clickedButtons;
};

}  // namespace cueplay::screens
