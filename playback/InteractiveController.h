#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "activities/ActivityBase.h"
#include "activities/InteractiveActivity.h"
#include "content/loading/Module.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "playback/ActivityScreenInterfaces.h"
#include "playback/ActivityUI.h"
#include "video/IVideoButtonHandler.h"
#include "video/InteractiveVideoManager.h"
#include "video/StreamVideoController.h"
#include "video/StreamVideoUI.h"

namespace cueplay::core {
class AppFocusController;
}

namespace cueplay::playback {

// Runs one module on the activity screen, in a training or a test run: plays the activities in
// order, watches the video against each activity's cue points (pausing or looping there), has the
// activity build, update and tear down its question, turns new attempts into toasts, decides when
// an activity is over and when to move on, and opens, fills and closes the test attempt. The whole
// flow happens in OnFrame, the focus handlers and the public operations the screen's buttons call.
class InteractiveController : public engine::Component,
                              public IActivitySelectionHandler,
                              public video::IVideoButtonHandler {
  public:
    // Seconds between a solved cue point and the next one.
    static constexpr float DELAY_LENGTH = 3.0f;

    struct Elements {
        ActivityUI* activityUI = nullptr;
        video::InteractiveVideoManager* playerManager = nullptr;
        video::StreamVideoUI* videoUI = nullptr;
    };
    void SetElements(const Elements& elements);

    activities::ActivityBase* CurrentActivity() const { return _currentActivity; }
    const std::shared_ptr<loading::Module>& CurrentModule() const { return _module; }
    int ActivityIndex() const { return _activityInd; }
    int CuePointIndex() const { return _cuePointInd; }

    void PlayModule(std::shared_ptr<loading::Module> module);
    void PlayActivity(int ind) override;
    void NextActivity();
    void PreviousActivity();
    void ReplayVideo();
    void PlayVideoButton(int btnInd) override;
    void ExitModule();
    // Leaves the run for the module screen: what cancelling the start-up's loading screen does.
    void ReturnToMain();

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    engine::Routine StartupRoutine();
    void StopCurrentActivity();
    void UpdateInteractiveActivity(activities::InteractiveActivity& interactive);
    void EndInteractiveActivity(activities::InteractiveActivity& interactive);
    std::string MakeResponseToast(bool wasCorrect, const std::optional<std::string>& explanation,
                                  int maxAttempts) const;
    int MaxAttemptsFor(const activities::InteractiveActivity& interactive) const;
    bool IsTestRun() const;
    void OnFocus();
    void OnBlur();
    void ShowLoading(std::function<void()> cancel);
    void HideLoading();
    int NumVideos() const;

    engine::Handle<ActivityUI> _activityUI;
    engine::Handle<video::StreamVideoController> _videoPlayer;
    engine::Handle<video::InteractiveVideoManager> _playerManager;
    engine::Handle<video::StreamVideoUI> _videoUI;
    int32_t _activityInd = 0;
    int32_t _interactiveInd = 0;
    std::shared_ptr<loading::Module> _module;
    activities::ActivityBase* _currentActivity = nullptr;
    bool _generatedUI = false;
    bool _endingActivity = false;
    int32_t _cuePointInd = 0;
    float _cueDelayTimer = 0.0f;
    int32_t _currentVideoBtn = -1;
    int32_t _lastNumIncorrect = 0;
    int32_t _lastNumCorrect = 0;
    bool _activityJustStarted = false;
    bool _videoPausedInBG = false;
    bool _isFocused = true;
    bool _videoLoaded = false;
    engine::Handle<core::AppFocusController> _focus;
    int _focusSub = 0;
    int _blurSub = 0;
};

}  // namespace cueplay::playback
