#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "activities/ActivityBase.h"
#include "activities/InteractiveActivity.h"
#include "content/loading/modules/Module.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "playback/shell/ActivityScreenInterfaces.h"
#include "playback/shell/ActivityUI.h"
#include "video/IVideoButtonHandler.h"
#include "video/InteractiveVideoManager.h"
#include "video/StreamVideoController.h"
#include "video/StreamVideoUI.h"

namespace cueplay::core {
class AppFocusController;
}
namespace cueplay::scoring {
class AttemptData;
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
    // The toast of a question the running test attempt has an answer for already.
    static constexpr const char* ANSWERED_CORRECT_TEXT = "Already answered: correct.";
    static constexpr const char* ANSWERED_INCORRECT_TEXT = "Already answered: incorrect.";

    // A cue point the video reached, raised once per cue point in each visit of the activity.
    // `VideoTime` is where the video stood when the controller saw it.
    struct CueReached {
        int ActivityIndex = 0;
        int CueIndex = 0;
        float CueTime = 0.0f;
        float VideoTime = 0.0f;
        bool Loops = false;
    };
    engine::Event<InteractiveController&, const CueReached&> OnCueReached;

    // The screen's shell; the player, its layouts and its controls are taken from it.
    void SetActivityUI(ActivityUI* activityUI);

    activities::ActivityBase* CurrentActivity() const { return _currentActivity; }
    const std::shared_ptr<loading::Module>& CurrentModule() const { return _module; }
    int ActivityIndex() const { return _activityInd; }
    // The current activity's question in the test attempt: its position among the module's
    // interactive activities; -1 for a plain video.
    int QuestionIndex() const { return _interactiveInd; }
    int CuePointIndex() const { return _cuePointInd; }
    // Whether the current question has been built on the screen (and not yet torn down).
    bool IsQuestionOpen() const { return _generatedUI; }
    // Whether the current activity is over and the controller only waits to move on.
    bool IsEndingActivity() const { return _endingActivity; }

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
    // Copies the player, the layouts and the controls from the shell, keeping any already taken.
    void TakeScreenParts();
    void StopCurrentActivity();
    void UpdateInteractiveActivity(activities::InteractiveActivity& interactive);
    void EndInteractiveActivity(activities::InteractiveActivity& interactive);
    // Marks the activity as ending and lets its video run on, or puts it at the cue, as its end asks.
    void EndActivityVideo(activities::InteractiveActivity& interactive, bool wasCorrect);
    void ShowAnswered(activities::InteractiveActivity& interactive);
    bool AnsweredInThisAttempt() const;
    scoring::AttemptData* RunningAttempt() const;
    int QuestionIndexOf(int activityInd) const;
    std::string MakeResponseToast(bool wasCorrect, const std::optional<std::string>& explanation,
                                  int maxAttempts) const;
    void LogAnswer(const activities::InteractiveActivity& interactive, bool correct, int maxAttempts) const;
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
    int32_t _loggedCue = -1;
    // The controller stopped the video at the first cue point itself (it opened paused on a cue at
    // 0 s, or was sent past its intro), so the watch must not wait to see it playing there.
    bool _heldAtCue = false;
    bool _skippedIntro = false;
    engine::Handle<core::AppFocusController> _focus;
    int _focusSub = 0;
    int _blurSub = 0;
};

}  // namespace cueplay::playback
