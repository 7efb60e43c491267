#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "playback/InteractiveController.h"
#include "playback/shell/ActivityScreenInterfaces.h"
#include "playback/shell/ActivityUI.h"

namespace cueplay::screens {

// The settings menu of a module run: open and close (coordinated with the activity-selection
// list, so one control closes whichever is open), entries shown only in training, and the way
// back to the module screen, which closes a test run's attempt first. The back key closes the
// menu or the list that is open, or else opens the menu (with the keyboard focus on its first
// entry), so a run can be paused and left without a pointer.
class SettingsUI : public engine::Component, public playback::ISettingsMenu {
  public:
    struct Elements {
        engine::Object* settingsMenu = nullptr;
        playback::ActivityUI* activityUI = nullptr;
        playback::InteractiveController* interactiveController = nullptr;
        std::vector<engine::Object*> trainingOnlyOptions;
    };
    void SetElements(const Elements& elements);

    bool IsSettingsOpen() const override;
    void ToggleSettings();
    void OpenSettings();
    void CloseSettings();
    void ReturnToMain();

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    engine::Handle<engine::Object> _settingsMenu;
    engine::Handle<playback::ActivityUI> _activityUI;
    engine::Handle<playback::InteractiveController> _interactiveController;
    std::vector<engine::Handle<engine::Object>> _trainingOnlyOptions;
    bool _justOpened = false;
    int _escapeHandler = 0;
};

}  // namespace cueplay::screens
