/*
 * Runs a module's activities one after another, from the loading screen to the score or module
 * screen. A startup routine waits for the video players and calls PlayModule; PlayActivity then
 * resets the per-visit state and sets up the video, and OnFrame drives the rest.
 * UpdateInteractiveActivity watches for the cue point, opens the question and compares attempt
 * counts; once the result is settled, _endingActivity is set and OnFrame waits for video and toast
 * before NextActivity. In a test run, results also go to the score manager's attempt.
 */
#include "playback/InteractiveController.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "core/AppController.h"
#include "core/AppFocusController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "scoring/AttemptData.h"
#include "scoring/ScoreManager.h"
#include "scoring/SuspendData.h"

namespace cueplay::playback {

using activities::ActivityBase;
using activities::InteractiveActivity;
using core::AppController;
using core::AppState;

namespace {

bool IsBlank(const std::optional<std::string>& text) {
    // Absent text and white space alone both count as blank. The unsigned char parameter keeps
    // isspace defined for bytes above 127.
    return !text || std::all_of(text->begin(), text->end(), [](unsigned char c) { return std::isspace(c); });
}

void ShowToast(const std::string& text, bool wasCorrect, bool showNextButton, bool longResponse) {
    if (FeedbackToastUI* toast = FeedbackToastUI::Instance())
        toast->Response(text, wasCorrect, showNextButton, longResponse);
}

float ToastTimeRemaining() {
    FeedbackToastUI* toast = FeedbackToastUI::Instance();
    // Without a toast there is nothing to wait for, so OnFrame may move on at once.
    return toast ? toast->ToastTimeRemaining() : 0.0f;
}

std::string FormatSeconds(float seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(seconds));
    return buffer;
}

}  // namespace

void InteractiveController::LogAnswer(const InteractiveActivity& interactive, bool correct,
                                      int maxAttempts) const {
    engine::Log::Info("Answer to \"" + interactive.Name + "\": " + (correct ? "correct" : "incorrect") +
                      ", " + std::to_string(interactive.IncorrectAttempts()) + " of " +
                      std::to_string(maxAttempts) + " attempts used");
}

void InteractiveController::SetActivityUI(ActivityUI* activityUI) {
    _activityUI = activityUI;
    // The old shell's parts must go first: TakeScreenParts fills only empty handles and would
    // otherwise keep them.
    _videoPlayer.Reset();
    _playerManager.Reset();
    _videoUI.Reset();
    TakeScreenParts();
}

// Can be called repeatedly: parts already held are kept, and a part the shell could not give yet
// is asked for again by a later call.
void InteractiveController::TakeScreenParts() {
    ActivityUI* shell = _activityUI.Get();
    if (!shell)
        return;
    if (!_videoPlayer)
        _videoPlayer = shell->VideoPlayer();
    if (!_playerManager)
        _playerManager = shell->PlayerManager();
    if (!_videoUI)
        _videoUI = shell->VideoUI();
}

void InteractiveController::OnCreated() {
    TakeScreenParts();
}

void InteractiveController::OnFirstFrame() {
    StartRoutine(StartupRoutine());
}

void InteractiveController::OnDestroyed() {
    // Goes through the stored handle rather than Instance(), so it unsubscribes from the very
    // object it subscribed to and does nothing when that was never found.
    if (core::AppFocusController* focus = _focus.Get()) {
        focus->OnFocus.Unsubscribe(_focusSub);
        focus->OnBlur.Unsubscribe(_blurSub);
    }
}

engine::Routine InteractiveController::StartupRoutine() {
    // A screen may wire its shell after creating the controller; by the first frame it has.
    TakeScreenParts();
    if (core::AppFocusController* focus = core::AppFocusController::Instance()) {
        _focus = focus;
        // The callbacks hold a handle and test it, not a bare `this`, so a call that comes after
        // the controller is gone does nothing.
        engine::Handle<InteractiveController> self(this);
        _focusSub = focus->OnFocus.Subscribe([self](core::AppFocusController&) {
            if (self)
                self->OnFocus();
        });
        _blurSub = focus->OnBlur.Subscribe([self](core::AppFocusController&) {
            if (self)
                self->OnBlur();
        });
        // OnFrame does nothing while this is false, so it has to start from the present state and
        // not wait for the first event.
        _isFocused = focus->IsFocused();
    } else {
        // With no focus controller to report changes, the app counts as focused for good.
        _isFocused = true;
    }
    engine::Handle<InteractiveController> self(this);
    ShowLoading([self] {
        if (self)
            self->ReturnToMain();
    });
    // A missing video player keeps the wait going, whereas missing UIPrefabs count as ready, since
    // there are then no button players to wait for.
    auto playersReady = [this] {
        if (!_videoPlayer || !_videoPlayer->IsInitialized())
            return false;
        UIPrefabs* prefabs = UIPrefabs::Instance();
        return !prefabs || prefabs->VideoButtonPlayersAreInitialized();
    };
    // Tested again each frame; the loading screen and its cancel action stay up meanwhile.
    while (!playersReady())
        co_await engine::NextFrame{};
    HideLoading();
    PlayModule(AppController::Instance().GetModule());
}

void InteractiveController::ShowLoading(std::function<void()> cancel) {
    if (_activityUI && _activityUI->LoadingScreen())
        _activityUI->LoadingScreen()->EnableLoading(std::move(cancel));
}

void InteractiveController::HideLoading() {
    if (_activityUI && _activityUI->LoadingScreen())
        _activityUI->LoadingScreen()->HideScreen();
}

bool InteractiveController::IsTestRun() const {
    return AppController::Instance().GetAppState() == AppState::Testing;
}

// Gives 0 without an activity or a path list. The frame code branches on the result: one video is
// watched for cue points, while none or several let the question open without a cue.
int InteractiveController::NumVideos() const {
    if (!_currentActivity || !_currentActivity->VideoPaths)
        return 0;
    return static_cast<int>(_currentActivity->VideoPaths->size());
}

void InteractiveController::PlayModule(std::shared_ptr<loading::Module> module) {
    // _currentActivity is a bare pointer into this module's activities, so the share held here has
    // to last while one of them runs.
    _module = std::move(module);
    if (!_module || _module->Activities.empty()) {
        engine::Log::Error("There is no module to play, or it has no activities.");
        return;
    }
    if (_activityUI) {
        std::vector<std::string> names;
        for (const auto& a : _module->Activities)
            names.push_back(a->Name);
        _activityUI->InitModule(_module->Name(), names, this);
    }
    PlayActivity(0);
    if (IsTestRun()) {
        // The attempt is sized by the interactive activities alone, to match the indices
        // QuestionIndexOf gives. A module of video, question, video, question starts an attempt of
        // 2.
        int count = 0;
        for (const auto& a : _module->Activities)
            if (dynamic_cast<InteractiveActivity*>(a.get()))
                ++count;
        scoring::ScoreManager::Instance().StartNewAttempt(count);
    }
}

// An index out of range leaves the running activity untouched. Otherwise the old one is stopped
// while _currentActivity still points at it, and then the per-visit state is reset, so coming back
// to an activity starts it afresh.
void InteractiveController::PlayActivity(int ind) {
    if (!_module || ind < 0 || ind >= static_cast<int>(_module->Activities.size()))
        return;
    StopCurrentActivity();
    _activityInd = ind;
    _currentActivity = _module->Activities[static_cast<size_t>(ind)].get();
    _cuePointInd = 0;
    _cueDelayTimer = 0;
    _lastNumIncorrect = 0;
    _lastNumCorrect = 0;
    _generatedUI = false;
    _endingActivity = false;
    // Makes OnFrame pass over one frame before it looks at the new activity.
    _activityJustStarted = true;
    // No cue has index -1, so the first one reached is always logged and reported.
    _loggedCue = -1;
    _heldAtCue = false;
    _skippedIntro = false;
    _interactiveInd = QuestionIndexOf(ind);

    ActivityBase& activity = *_currentActivity;
    auto* interactive = dynamic_cast<InteractiveActivity*>(&activity);
    // Decoded while the video runs up to the first question.
    if (interactive)
        interactive->PrepareColormaps();
    if (_activityUI) {
        _activityUI->InitActivity(activity.Name, ind);
        _activityUI->HideReplayButton();
        _activityUI->HideSpeakerIcon();
    }
    ui::Image* bg = _activityUI ? _activityUI->BGImage() : nullptr;
    // Without a video the background shows instead, the activity's own image taking precedence
    // over the default. The rest of the method concerns videos only, hence the early return.
    if (!activity.VideoPaths) {
        if (bg) {
            if (activity.BGImage) {
                bg->SetSprite(activity.BGImage);
            } else if (UIPrefabs* prefabs = UIPrefabs::Instance(); prefabs && prefabs->DefaultBG) {
                bg->SetSprite(prefabs->DefaultBG->Sprite());
                bg->SetColor(prefabs->DefaultBG->GetColor());
            }
            bg->GetObject()->SetActive(true);
        }
        return;
    }
    if (bg)
        bg->GetObject()->SetActive(false);
    // Makes UpdateInteractiveActivity run its once-per-load step when the new video is ready.
    _videoLoaded = false;

    const auto& paths = *activity.VideoPaths;
    if (paths.size() == 1) {
        bool autoplay = true;
        if (interactive) {
            // A first cue at 0 s has to stop the video before it moves, so it opens paused. A
            // first cue at 4 s, or no cue at all, lets it start by itself.
            autoplay = interactive->CuePoints.empty() || interactive->CuePoints.front().Time != 0.0f;
            // Opened paused on its first frame, which is the cue point: the watch below needs to
            // know, since the video will never be seen playing past it.
            _heldAtCue = !autoplay;
            if (_playerManager) {
                if (activity.FullscreenVideo)
                    _playerManager->ShowFullscreenInteractivePlayer();
                else
                    _playerManager->ShowCroppedPlayer();
            }
        } else if (_playerManager) {
            _playerManager->ShowFullscreenPlayer();
        }
        if (_videoPlayer)
            _videoPlayer->LoadVideo(paths[0], autoplay, false);
        if (interactive && activity.ShowSpeakerIcon() && _activityUI)
            _activityUI->ShowSpeakerIcon();
    } else if (UIPrefabs* prefabs = UIPrefabs::Instance()) {
        auto& buttons = prefabs->VideoButtons;
        if (paths.size() > buttons.size())
            engine::Log::Warning("Activity \"" + activity.Name + "\" has " + std::to_string(paths.size()) +
                                 " videos; the screen shows the first " + std::to_string(buttons.size()) +
                                 ".");
        for (auto& b : buttons)
            if (b)
                b->ResetButton(activity.UsesVideoButtons());
        // With 6 paths and 4 buttons, 4 clips are loaded. UpdateInteractiveActivity applies the
        // same limit, or it would wait for clips that no button holds.
        size_t shown = std::min(paths.size(), buttons.size());
        if (_playerManager)
            _playerManager->ShowVideoChoicePlayers(static_cast<int>(shown));
        for (size_t i = 0; i < shown; ++i)
            if (buttons[i])
                buttons[i]->LoadVideo(paths[i], i == 0 && activity.UsesVideoButtons());
        if (activity.UsesVideoButtons()) {
            // With -1, PlayVideoButton has no earlier button to deselect; an index left from a
            // previous activity means nothing here.
            _currentVideoBtn = -1;
            PlayVideoButton(0);
        }
        engine::Handle<InteractiveController> self(this);
        // Cancelling here skips to the next activity, unlike the cancel action at start-up, which
        // leaves the module. UpdateInteractiveActivity hides the screen once every shown clip has
        // loaded.
        ShowLoading([self] {
            if (self)
                self->NextActivity();
        });
        _currentVideoBtn = 0;
    }

    if (!interactive) {
        if (_videoUI)
            _videoUI->ShowControls();
    } else {
        if (_videoUI)
            _videoUI->HideControls();
        if (interactive->AutoLoop() && _videoPlayer)
            _videoPlayer->SetLoops(true);
    }
}

// Also clears the attempts, so a question met again starts with none used. With no current
// activity the cast gives null, and only the player and the loading screen are touched.
void InteractiveController::StopCurrentActivity() {
    if (auto* interactive = dynamic_cast<InteractiveActivity*>(_currentActivity)) {
        interactive->ResetAttempts();
        interactive->DestroyUI();
        interactive->ReleaseColormaps();
    }
    if (_videoPlayer)
        _videoPlayer->Stop();
    HideLoading();
}

// Works in two phases: the activity is updated until _endingActivity is set, then its video and
// toast are waited for. Both can happen in one frame, because the flag is tested again after the
// update. Out of focus neither phase advances, so the delay between cue points stands still too.
void InteractiveController::OnFrame() {
    if (!_currentActivity || !_isFocused)
        return;
    if (_activityJustStarted) {
        _activityJustStarted = false;
        return;
    }
    auto* interactive = dynamic_cast<InteractiveActivity*>(_currentActivity);
    // A plain video enters its ending phase as soon as it is seen playing; from then on only its
    // end and the toast matter.
    if (_currentActivity->Type == ActivityType::Video && !_endingActivity) {
        if (!_videoPlayer || !_videoPlayer->IsPlaying())
            return;
        _endingActivity = true;
        _currentActivity->StopInteraction();
    }
    if (!_endingActivity && interactive)
        UpdateInteractiveActivity(*interactive);
    if (!_endingActivity)
        return;
    // Only the activity player runs on to an end; the clips of a video choice loop in their
    // buttons and never finish, so waiting for them would hold the run forever.
    if (NumVideos() == 1 && !(_videoPlayer && _videoPlayer->IsVideoFinished())) {
        // PlayActivity sets an AutoLoop video to loop, so waiting for its end could hold the run
        // here. The other two settings give up the wait by choice.
        bool skipWait = interactive && (interactive->SkipVideoOnFailure() || !interactive->WaitForVideoEnd ||
                                        interactive->AutoLoop());
        if (!skipWait)
            return;
    }
    // The toast is waited for even when the video is not, so the result stays on screen for its
    // full time.
    if (ToastTimeRemaining() == 0.0f)
        NextActivity();
}

// A test allows one try whatever the activity says, so a single wrong answer settles the question.
int InteractiveController::MaxAttemptsFor(const InteractiveActivity& interactive) const {
    return IsTestRun() ? 1 : interactive.MaxAttempts;
}

// One frame of a running question, in stages: wait for the video, do the once-only set-up, count
// down the delay between cue points, watch for the cue, then judge. An earlier stage may return
// and leave the rest to a later frame, so the order of the stages matters.
void InteractiveController::UpdateInteractiveActivity(InteractiveActivity& interactive) {
    const int numVideos = NumVideos();
    video::StreamVideoController* player = _videoPlayer.Get();
    if (numVideos == 1) {
        if (!player || !player->IsFirstFrameReady())
            return;
    } else if (numVideos > 1) {
        UIPrefabs* prefabs = UIPrefabs::Instance();
        if (!prefabs)
            return;
        size_t shown = std::min(static_cast<size_t>(numVideos), prefabs->VideoButtons.size());
        // One clip still loading, or one missing button, holds back the whole question and keeps
        // the loading screen up.
        for (size_t i = 0; i < shown; ++i)
            if (!prefabs->VideoButtons[i] || !prefabs->VideoButtons[i]->IsVideoLoaded())
                return;
        HideLoading();
    }

    // Runs once for each loaded video. A question generated at the start opens here, ahead of its
    // cue point, and _generatedUI then stops the code below from opening it again.
    if (!_videoLoaded) {
        if (interactive.GenerateUIAtStart()) {
            interactive.OpenQuestion(0);
            _generatedUI = true;
        }
        if (interactive.VideoStartTime() > 0 && player)
            player->Seek(interactive.VideoStartTime(), false);
        _videoLoaded = true;
    }

    const auto& cues = interactive.CuePoints;
    // With no cue points this is -1, so hasCue is false and the question opens without a cue to
    // wait for.
    const int lastCue = static_cast<int>(cues.size()) - 1;
    const bool hasCue = _cuePointInd <= lastCue;

    // The intro is skipped once per visit: a loop or a replay that goes back before the first cue
    // point afterwards is the learner's to watch.
    if (interactive.SkipVideoStart() && !_skippedIntro && !cues.empty() && player && player->IsPlaying() &&
        !player->IsSeeking() && player->Time() < cues.front().Time) {
        player->Seek(cues.front().Time, false);
        player->Pause();
        _heldAtCue = true;
        _skippedIntro = true;
    }

    // Counts down the delay that EndInteractiveActivity starts after a correct answer with cue
    // points left. Nothing is judged until it runs out; then the old question is removed and
    // _cuePointInd moves to the next cue.
    if (_cueDelayTimer > 0) {
        _cueDelayTimer -= engine::Time::DeltaTime();
        if (_cueDelayTimer > 0)
            return;
        interactive.DestroyUI();
        if (player && hasCue)
            player->Seek(cues[static_cast<size_t>(_cuePointInd)].Time, false);
        if (_cuePointInd < lastCue) {
            _lastNumIncorrect = 0;
            ++_cuePointInd;
            if (interactive.GenerateUIAtStart()) {
                interactive.OpenQuestion(_cuePointInd);
                _generatedUI = true;
            }
        }
        if (_cuePointInd >= 1 && !cues[static_cast<size_t>(_cuePointInd - 1)].Loops && player)
            player->Pause();
        return;
    }

    if (numVideos == 1 && hasCue && player) {
        const auto& c = cues[static_cast<size_t>(_cuePointInd)];
        float t = player->Time();
        // A looping cue counts slightly early and any other slightly late. For a cue at 10 s, a
        // loop is past it above 9.9 s and a pausing cue above 10.15 s.
        bool past = c.Loops ? t > c.Time - 0.1f : t > c.Time + 0.15f;
        // A video the controller itself stopped at the first cue point (opened paused on a cue at
        // 0 s, or sent past its intro) is never seen playing there: it has reached the cue point
        // once it stands still at it.
        bool held = _heldAtCue && _cuePointInd == 0 && !player->IsSeeking() && player->HasStarted() &&
                    player->IsFirstFrameReady();
        // The last 0.05 s of the video count as well, so in a 30 s video a cue at 30 s is reached
        // from 29.95 s on. These time tests need a playing video that is not seeking; a finished
        // or held one is accepted without them.
        bool reached =
            !interactive.AutoLoop() && (((past || t >= player->Duration() - 0.05f) && player->IsPlaying() &&
                                         !player->IsSeeking() && player->IsFirstFrameReady()) ||
                                        player->IsVideoFinished() || held);
        if (reached) {
            // Cleared so that a video still standing at the cue is not taken as reached again on
            // the next frame.
            _heldAtCue = false;
            if (c.Loops) {
                player->Seek(c.LoopStart, false);
                if (!player->IsPlaying())
                    player->Play();
            } else {
                player->Pause();
                if (interactive.EnableVideoReplay() && _activityUI)
                    _activityUI->ShowReplayButton();
            }
            // A looping or replayed cue is reached more than once. Only the first arrival goes to
            // the log and to OnCueReached, while the activity's own OnCuePoint below is called
            // each time.
            if (_loggedCue != _cuePointInd) {
                _loggedCue = _cuePointInd;
                engine::Log::Info("Cue point " + std::to_string(_cuePointInd) + " of \"" + interactive.Name +
                                  "\" (" + FormatSeconds(c.Time) + " s) reached at " + FormatSeconds(t) +
                                  " s");
                OnCueReached.Invoke(*this, CueReached{_activityInd, _cuePointInd, c.Time, t, c.Loops});
            }
            if (!_generatedUI && !interactive.GenerateUIAtStart()) {
                interactive.OpenQuestion(_cuePointInd);
                _generatedUI = true;
            }
            interactive.OnCuePoint(_cuePointInd);
        }
    } else if (numVideos != 1 || !hasCue) {
        // Without a single video (or without a cue point to watch) the question opens at once.
        if (!_generatedUI) {
            interactive.OpenQuestion(_cuePointInd);
            interactive.OnCuePoint(_cuePointInd);
            _generatedUI = true;
        }
    }

    // Has to come before UpdateActivity and the judging below, so that a question answered earlier
    // in this attempt, and then revisited, takes no new answer.
    if (_generatedUI && AnsweredInThisAttempt()) {
        ShowAnswered(interactive);
        return;
    }
    if (_generatedUI)
        interactive.UpdateActivity();

    const int maxAttempts = MaxAttemptsFor(interactive);
    // Still open: tries are left and the activity is not completed. Comparing with the counts last
    // seen gives one toast for each change. With 3 attempts allowed, the first and second wrong
    // answers are announced here and the third goes to EndInteractiveActivity. If both counts
    // change in one frame, the wrong answer is announced first and the right one on a later frame.
    if (interactive.IncorrectAttempts() < maxAttempts && !interactive.IsCompleted()) {
        if (interactive.IncorrectAttempts() != _lastNumIncorrect) {
            _lastNumIncorrect = interactive.IncorrectAttempts();
            LogAnswer(interactive, false, maxAttempts);
            ShowToast(MakeResponseToast(false, interactive.Explanation(), maxAttempts), false, false, false);
        } else if (interactive.CorrectAttempts() != _lastNumCorrect) {
            _lastNumCorrect = interactive.CorrectAttempts();
            LogAnswer(interactive, true, maxAttempts);
            ShowToast(MakeResponseToast(true, interactive.Explanation(), maxAttempts), true, false, false);
        }
        return;
    }
    EndInteractiveActivity(interactive);
}

// Settles a question that is completed or out of attempts. A right answer with cue points left
// only starts the delay: with 3 cue points, those at index 0 and 1 return early and the one at
// index 2 ends the activity and is recorded. A failure ends it at whichever cue point it happens.
void InteractiveController::EndInteractiveActivity(InteractiveActivity& interactive) {
    const int maxAttempts = MaxAttemptsFor(interactive);
    interactive.StopInteraction();
    const bool wasCorrect = interactive.IsCompleted();
    LogAnswer(interactive, wasCorrect, maxAttempts);
    const std::string text = MakeResponseToast(wasCorrect, interactive.Explanation(), maxAttempts);
    const auto& cues = interactive.CuePoints;
    const int lastCue = static_cast<int>(cues.size()) - 1;
    if (wasCorrect) {
        ShowToast(text, true, true, false);
        if (_cuePointInd < lastCue) {
            // The timer makes UpdateInteractiveActivity wait before it moves on, and clearing
            // _generatedUI lets the next cue point open its question.
            _cueDelayTimer = DELAY_LENGTH;
            _generatedUI = false;
            return;
        }
    } else {
        ShowToast(text, false, true, interactive.LongResponseToast());
    }
    EndActivityVideo(interactive, wasCorrect);
    if (IsTestRun()) {
        // A missing attempt is logged and the activity still ends normally. An index that already
        // has an answer keeps it.
        scoring::AttemptData* attempt = RunningAttempt();
        if (!attempt)
            engine::Log::Error("No running attempt to record the response of \"" + interactive.Name +
                               "\" in.");
        else if (!attempt->IsAnswered(_interactiveInd))
            attempt->RegisterResponse(wasCorrect, _interactiveInd, interactive.IsCritical);
    }
}

void InteractiveController::EndActivityVideo(InteractiveActivity& interactive, bool wasCorrect) {
    // Set before the early return below, so OnFrame can finish an activity that has no video or no
    // player.
    _endingActivity = true;
    video::StreamVideoController* player = _videoPlayer.Get();
    if (!interactive.VideoPaths || !player)
        return;
    const auto& cues = interactive.CuePoints;
    const bool hasCue = _cuePointInd < static_cast<int>(cues.size());
    const bool cueLoops = hasCue && cues[static_cast<size_t>(_cuePointInd)].Loops;
    // Lets a paused video run on to its end if the activity waits for that. It stays as it is
    // after a looping cue, or after a failure with SkipVideoOnFailure.
    if (NumVideos() == 1 && !cueLoops && (wasCorrect || !interactive.SkipVideoOnFailure()) &&
        interactive.WaitForVideoEnd && !player->IsPlaying()) {
        player->Play();
    } else if (interactive.GenerateUIAtStart() && player->IsPlaying() && hasCue) {
        // A question generated at the start can be answered while the video is still on its way to
        // the cue point, so the video is sent there.
        float time = cues[static_cast<size_t>(_cuePointInd)].Time;
        engine::Log::Info("Seeking to " + std::to_string(time));
        player->Seek(time, false);
    }
}

scoring::AttemptData* InteractiveController::RunningAttempt() const {
    // The score manager's attempt, not the suspend data's last one: before this run's attempt starts
    // (and after it is finished) that is an earlier attempt, whose answers are not this run's.
    return scoring::ScoreManager::Instance().Attempt().get();
}

// The position among interactive activities only, which is the index that attempts use. In a
// module of video, question, video, question, activity 3 gives 1 and activity 2 gives -1.
int InteractiveController::QuestionIndexOf(int activityInd) const {
    if (!_module || activityInd < 0 || activityInd >= static_cast<int>(_module->Activities.size()) ||
        !dynamic_cast<InteractiveActivity*>(_module->Activities[static_cast<size_t>(activityInd)].get()))
        return -1;
    int question = 0;
    for (int i = 0; i < activityInd; ++i)
        if (dynamic_cast<InteractiveActivity*>(_module->Activities[static_cast<size_t>(i)].get()))
            ++question;
    return question;
}

// False outside a test and for an activity that is not a question, so training questions can be
// answered again on every visit.
bool InteractiveController::AnsweredInThisAttempt() const {
    if (!IsTestRun() || _interactiveInd < 0)
        return false;
    scoring::AttemptData* attempt = RunningAttempt();
    return attempt && attempt->IsAnswered(_interactiveInd);
}

void InteractiveController::ShowAnswered(InteractiveActivity& interactive) {
    // One try per question in a test: the question is shown as it was left, frozen, with its result,
    // and nothing the learner does now is judged or recorded.
    interactive.StopInteraction();
    // Dereferenced without a test, which relies on the caller having just seen
    // AnsweredInThisAttempt return true; that needs a running attempt.
    const bool wasCorrect = RunningAttempt()->Result(_interactiveInd) == scoring::QuestionResult::Correct;
    engine::Log::Info("\"" + interactive.Name + "\" was answered already in this attempt (" +
                      (wasCorrect ? "correct" : "incorrect") + "); its first answer stands");
    ShowToast(wasCorrect ? ANSWERED_CORRECT_TEXT : ANSWERED_INCORRECT_TEXT, wasCorrect, true, false);
    // Sets _endingActivity, after which OnFrame no longer calls UpdateInteractiveActivity, so the
    // log line and toast above come once per visit.
    EndActivityVideo(interactive, wasCorrect);
}

std::string InteractiveController::MakeResponseToast(bool wasCorrect,
                                                     const std::optional<std::string>& explanation,
                                                     int maxAttempts) const {
    // A test drops the explanation, leaving only the fixed texts. In training, a first wrong
    // answer out of 3 without an explanation reads "Incorrect." and, on a second line, "1 of 3
    // attempts."; a right answer carries no count.
    std::optional<std::string> text = IsTestRun() ? std::nullopt : explanation;
    if (wasCorrect)
        return IsBlank(text) ? "Correct!" : *text;
    std::string result = IsBlank(text) ? "Incorrect." : *text;
    auto* interactive = dynamic_cast<InteractiveActivity*>(_currentActivity);
    int used = interactive ? interactive->IncorrectAttempts() : 0;
    return result + "\n" + std::to_string(used) + " of " + std::to_string(maxAttempts) + " attempts.";
}

// Moves on by index, or ends the run after the last activity. A test then leads to the score
// screen, while training is marked as completed and leads back to the module screen.
void InteractiveController::NextActivity() {
    StopCurrentActivity();
    if (_module && _activityInd + 1 < static_cast<int>(_module->Activities.size())) {
        PlayActivity(_activityInd + 1);
        return;
    }
    AppController& app = AppController::Instance();
    if (IsTestRun()) {
        // The attempt is finished before the state changes, so it is already closed when the score
        // screen is asked for.
        scoring::ScoreManager::Instance().FinishAttempt();
        app.SetAppState(AppState::ScoreScreen);
    } else {
        app.SetAppProgress(core::AppProgress::TrainingCompleted);
        app.SetAppState(AppState::ModuleScreen);
    }
    // With no current activity OnFrame and OnBlur return early, so nothing more is driven once the
    // run is over.
    _currentActivity = nullptr;
    SetEnabled(false);
}

// On the first activity this starts it again instead of doing nothing.
void InteractiveController::PreviousActivity() {
    PlayActivity(_activityInd > 0 ? _activityInd - 1 : 0);
}

// Jumps to the LoopStart of the current cue point, even if that cue does not loop, and plays
// towards it again. The question stays open meanwhile, since _generatedUI is left alone. Without a
// current cue point there is nowhere to jump to, so nothing happens.
void InteractiveController::ReplayVideo() {
    auto* interactive = dynamic_cast<InteractiveActivity*>(_currentActivity);
    if (!interactive || !_videoPlayer || _cuePointInd >= static_cast<int>(interactive->CuePoints.size()))
        return;
    _videoPlayer->Seek(interactive->CuePoints[static_cast<size_t>(_cuePointInd)].LoopStart, false);
    _videoPlayer->Play();
    if (_activityUI)
        _activityUI->HideReplayButton();
}

void InteractiveController::PlayVideoButton(int btnInd) {
    UIPrefabs* prefabs = UIPrefabs::Instance();
    if (!prefabs)
        return;
    auto& buttons = prefabs->VideoButtons;
    // Gives null for an index outside the list, so such an index selects nothing.
    auto at = [&](int i) -> video::VideoButtonControl* {
        return i >= 0 && i < static_cast<int>(buttons.size()) ? buttons[static_cast<size_t>(i)].Get()
                                                              : nullptr;
    };
    // Deselecting comes first, so choosing the button that is already current still leaves it
    // selected.
    if (_currentVideoBtn != -1)
        if (auto* b = at(_currentVideoBtn))
            b->DeselectButton();
    if (auto* b = at(btnInd))
        b->SelectButton();
    _currentVideoBtn = btnInd;
}

// Closes a test attempt even when questions are still unanswered. The app state is left alone;
// ReturnToMain is the variant that also changes the screen.
void InteractiveController::ExitModule() {
    StopCurrentActivity();
    if (IsTestRun())
        scoring::ScoreManager::Instance().FinishAttempt();
}

void InteractiveController::ReturnToMain() {
    ExitModule();
    AppController::Instance().SetAppState(AppState::ModuleScreen);
}

void InteractiveController::OnBlur() {
    // A repeated blur would find the video already paused and clear _videoPausedInBG, and the
    // video would then not resume, so only the first one counts.
    if (!_isFocused)
        return;
    _isFocused = false;
    if (!_currentActivity || !_videoPlayer)
        return;
    // The flag tells OnFocus whether to start the video again. A playing video is paused and
    // marked, and one that has not started yet is stopped and marked. A video already standing
    // still, for instance at a cue point, is not marked and stays paused on return.
    if (_videoPlayer->IsPlaying()) {
        _videoPlayer->Pause();
        _videoPausedInBG = true;
    } else if (_currentActivity->VideoPaths && !_videoPlayer->HasStarted()) {
        _videoPlayer->Stop();
        _videoPausedInBG = true;
    } else {
        _videoPausedInBG = false;
    }
}

void InteractiveController::OnFocus() {
    if (_isFocused)
        return;
    _isFocused = true;
    // An interactive activity that was already ending is left at once, without waiting for the
    // rest of its video or toast. In the other cases the video resumes only if OnBlur marked it.
    if (dynamic_cast<InteractiveActivity*>(_currentActivity) && _endingActivity)
        NextActivity();
    else if (_videoPausedInBG && _videoPlayer)
        _videoPlayer->Play();
    _videoPausedInBG = false;
}

}  // namespace cueplay::playback
