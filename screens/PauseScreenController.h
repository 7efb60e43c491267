#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "playback/shell/ActivityScreenInterfaces.h"

namespace cueplay::core {
class AppFocusController;
}

namespace cueplay::screens {

// Covers the screen with the pause panel while the application has no focus. When the focus comes
// back with the pointer still pressed, the panel stays until that press is released, so the press
// that brought the focus back never reaches the screen underneath.
class PauseScreenController : public engine::Component, public playback::IPauseScreen {
  public:
    void SetPauseScreen(engine::Object* pauseScreen) { _pauseScreen = pauseScreen; }
    bool PauseScreenActive() const override { return _pauseScreen && _pauseScreen->IsActiveSelf(); }
    bool WaitForUnpause = false;

  protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDestroyed() override;

  private:
    void Show(bool shown);
    void OnBlur();
    void OnFocus();

    engine::Handle<engine::Object> _pauseScreen;
    engine::Handle<core::AppFocusController> _focus;
    int _blurSub = 0;
    int _focusSub = 0;
};

}  // namespace cueplay::screens
