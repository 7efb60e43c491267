#pragma once

#include <string>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "video/InteractiveVideoManager.h"
#include "video/StreamVideoController.h"
#include "video/StreamVideoUI.h"
#include "widgets/ActivityScreenHooks.h"

namespace cueplay::playback {

class IActivitySelectionHandler;

// The fixed furniture of the activity screen: the video player with its layouts and controls, the
// background, the titles, the activity-selection list, the replay button and the speaker icon, and
// the overlays whose being open makes activities ignore input. Activities also run their timed
// routines on it; the interactive controller takes the player, layouts and controls from it.
class ActivityUI : public engine::SingleInstance<ActivityUI, false>, public widgets::IActivityScreen {
  public:
    struct Elements {
        video::StreamVideoController* videoPlayer = nullptr;
        video::InteractiveVideoManager* playerManager = nullptr;
        video::StreamVideoUI* videoUI = nullptr;
        ui::Image* bgImage = nullptr;
        ui::Text* moduleTitle = nullptr;
        ui::Text* activityTitle = nullptr;
        ui::Text* activityNum = nullptr;
        engine::Object* interactiveParent = nullptr;
        engine::Object* activitySelectionMenu = nullptr;
        engine::Object* activitySelectionContent = nullptr;
        engine::Object* activitySelectionPrefab = nullptr;
        screens::ConnectionScreenController* loadingScreen = nullptr;
        engine::Object* replayButton = nullptr;
        engine::Object* speakerIcon = nullptr;
    };
    void SetElements(const Elements& elements);
    // The settings menu and the pause overlay: components implementing ISettingsMenu and
    // IPauseScreen.
    void SetOverlays(engine::Component* settingsMenu, engine::Component* pauseScreen);

    video::StreamVideoController* VideoPlayer() const { return _videoPlayer.Get(); }
    video::InteractiveVideoManager* PlayerManager() const { return _playerManager.Get(); }
    video::StreamVideoUI* VideoUI() const { return _videoUI.Get(); }
    ui::Image* BGImage() const { return _bgImage.Get(); }
    engine::Object* InteractiveParent() const { return _interactiveParent.Get(); }
    screens::ConnectionScreenController* LoadingScreen() const { return _loadingScreen.Get(); }
    engine::Component* SettingsUI() const { return _moduleUI.Get(); }
    const std::vector<engine::Handle<engine::Object>>& ActivityButtons() const { return _activityButtons; }

    bool IsActivitySelectionOpen() const;
    void OpenActivitySelection();
    void CloseActivitySelection();
    void ShowReplayButton();
    void HideReplayButton();
    void ShowSpeakerIcon();
    void HideSpeakerIcon();
    bool IsUIOpen() const override;

    // A new module run: its name and its activities' names in order.
    void InitModule(const std::string& moduleName, const std::vector<std::string>& activityNames,
                    IActivitySelectionHandler* controller);
    void InitActivity(const std::string& activityName, int activityInd);

  protected:
    void OnCreated() override;
    void OnDestroyed() override;

  private:
    static void SetActive(const engine::Handle<engine::Object>& object, bool active);

    engine::Handle<video::StreamVideoController> _videoPlayer;
    engine::Handle<video::InteractiveVideoManager> _playerManager;
    engine::Handle<video::StreamVideoUI> _videoUI;
    engine::Handle<ui::Image> _bgImage;
    engine::Handle<ui::Text> _moduleTitle;
    engine::Handle<ui::Text> _activityTitle;
    engine::Handle<ui::Text> _activityNum;
    engine::Handle<engine::Object> _interactiveParent;
    engine::Handle<engine::Object> _activitySelectionMenu;
    engine::Handle<engine::Object> _activitySelectionContent;
    engine::Handle<engine::Object> _activitySelectionPrefab;
    engine::Handle<engine::Component> _pauseScreen;
    engine::Handle<screens::ConnectionScreenController> _loadingScreen;
    engine::Handle<engine::Object> _replayButton;
    engine::Handle<engine::Object> _speakerIcon;
    engine::Handle<engine::Component> _moduleUI;
    int _numActivities = 0;
    std::vector<engine::Handle<engine::Object>> _activityButtons;
};

}  // namespace cueplay::playback
