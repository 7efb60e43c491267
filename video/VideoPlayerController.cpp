/*
 * Plays one current video, chosen from three single players or a row of choice players, and drives
 * the progress bar, time labels, loading and error screens. Loading ends the old video, picks the
 * player through ShowCurrentPlayer and prepares or starts it; a prepared video that is not playing
 * is run briefly and paused to show a picture. OnFrame compares the player with _isPlaying, the
 * last state seen, to detect the end. Seeks stay open until OnLateFrame sees the player's time
 * move. SetElements comes first, because OnFirstFrame subscribes to the players it stored.
 */
#include "video/VideoPlayerController.h"

#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/storage/DataFolders.h"
#include "video/StreamVideoUI.h"

namespace cueplay::video {

namespace {
// Lets the template argument be deduced from the pointer, which keeps the assignments below short.
template <class T>
engine::Handle<T> H(T* p) {
    return engine::Handle<T>(p);
}
}  // namespace

void VideoPlayerController::SetElements(const Elements& e) {
    _fullscreenPlayer = H(e.fullscreenPlayer);
    _fullscreenInteractivePlayer = H(e.fullscreenInteractivePlayer);
    _croppedPlayer = H(e.croppedPlayer);
    _videoChoicePlayers.clear();
    for (media::VideoPlayer* p : e.videoChoicePlayers)
        _videoChoicePlayers.push_back(H(p));
    _progressBar = H(e.progressBar);
    _alphaController = H(e.alphaController);
    _playButtonImg = H(e.playButtonImg);
    _playButtonSprite = e.playButtonSprite;
    _pauseButtonSprite = e.pauseButtonSprite;
    _currentTimestamp = H(e.currentTimestamp);
    _durationTimestamp = H(e.durationTimestamp);
    _errorScreen = H(e.errorScreen);
    _overrideURL = e.overrideURL;
    engine::Handle<VideoPlayerController> self(this);
    // Completion is just noted here; OnLateFrame decides when the seek is really over. Each call
    // subscribes again, so set a given group of players once.
    for (media::VideoPlayer* p : AllPlayers())
        p->OnSeekCompleted.Subscribe([self](media::VideoPlayer&) {
            if (self) {
                self->_seekCompleted = true;
                engine::Log::Info("On seek completed");
            }
        });
    ShowCurrentPlayer(true, true);
}

// Players that are unset or gone are left out, so callers need no null check, but positions in the
// result do not identify a player.
std::vector<media::VideoPlayer*> VideoPlayerController::SinglePlayers() const {
    std::vector<media::VideoPlayer*> players;
    for (const auto& h : {_fullscreenPlayer, _fullscreenInteractivePlayer, _croppedPlayer})
        if (h)
            players.push_back(h.Get());
    return players;
}

std::vector<media::VideoPlayer*> VideoPlayerController::AllPlayers() const {
    std::vector<media::VideoPlayer*> players = SinglePlayers();
    for (const auto& h : _videoChoicePlayers)
        if (h)
            players.push_back(h.Get());
    return players;
}

void VideoPlayerController::OnFirstFrame() {
    engine::Handle<VideoPlayerController> self(this);
    for (media::VideoPlayer* p : AllPlayers()) {
        p->OnErrorReceived.Subscribe([self](media::VideoPlayer& source, const std::string& message) {
            if (self)
                self->ErrorReceived(source, message);
        });
        p->OnPrepareCompleted.Subscribe([self](media::VideoPlayer& source) {
            if (self) {
                self->OnVideoLoad(source);
                self->ResetVideoControls();
            }
        });
        p->OnFrameReady.Subscribe([self](media::VideoPlayer& source, int64_t frame) {
            if (self)
                self->PauseWhenFrameReady(source, frame);
        });
        // Other players can start too, for instance to fetch their first picture, and must not
        // change the button of the current one.
        p->OnStarted.Subscribe([self](media::VideoPlayer& source) {
            if (self && &source == self->Player())
                self->ShowPlayImage(true);
        });
    }
    // Audio track 0 of the choice clips is silenced, so clips running side by side are not heard
    // over each other through it.
    for (const auto& h : _videoChoicePlayers)
        if (h)
            h->SetDirectAudioVolume(0, 0.0f);
    if (!_overrideURL.empty() && _fullscreenPlayer) {
        _fullscreenPlayer->SetSource(media::VideoSource::Url);
        _fullscreenPlayer->SetUrl((storage::DataFolders::ReadOnlyFolder() / _overrideURL).string());
    }
    if (_progressBar) {
        _progressBar->OnValueChanged.Subscribe([self](float value) {
            if (self)
                self->SetVideoProgress(value);
        });
        _progressBar->_onPointerDown.Subscribe([self] {
            if (!self)
                return;
            media::VideoPlayer* player = self->Player();
            // Read before the pause below, which would make it false every time. The pause must
            // also precede SetVideoProgress, as that ignores a playing player.
            self->_resumePlaybackOnProgressBar = player && player->IsPlaying();
            self->TogglePlayback(false);
            self->SetVideoProgress(self->_progressBar->Value());
        });
        _progressBar->_onPointerUp.Subscribe([self] {
            if (!self)
                return;
            // A video that was playing resumes. One that was paused runs just long enough to show
            // the picture at the new position, then pauses again.
            if (self->_resumePlaybackOnProgressBar)
                self->TogglePlayback(true);
            else if (media::VideoPlayer* player = self->Player())
                self->WaitForFirstFrame(*player);
        });
    }
    if (media::VideoPlayer* player = Player(); player && !player->Url().empty())
        player->Prepare();
    _prevMousePos = engine::Input::PointerPosition();
    _timerForHidingUI = 0.0f;
}

void VideoPlayerController::OnEnabled() {
    // A frame left from an earlier video must not flash up before the next one's first picture.
    for (media::VideoPlayer* p : SinglePlayers())
        p->ReleaseTargetTexture();
}

void VideoPlayerController::ShowCurrentPlayer(bool fullscreen, bool interactive) {
    // With two clips in use and four players, players 0 and 1 are active and 2 and 3 are hidden.
    // With none in use, the whole row is hidden.
    for (size_t i = 0; i < _videoChoicePlayers.size(); ++i)
        if (_videoChoicePlayers[i])
            _videoChoicePlayers[i]->GetObject()->SetActive(static_cast<int>(i) < _numChoicePlayersUsed);
    auto show = [](const engine::Handle<media::VideoPlayer>& h, bool on) {
        if (h)
            h->GetObject()->SetActive(on);
    };
    // Choice clips take precedence over both arguments, so _numChoicePlayersUsed must be set
    // before this is called. The first clip becomes current until PlayVideoChoice picks another.
    if (_numChoicePlayersUsed > 0) {
        for (const auto& h : {_fullscreenPlayer, _fullscreenInteractivePlayer, _croppedPlayer})
            show(h, false);
        _currentPlayer =
            _videoChoicePlayers.empty() ? engine::Handle<media::VideoPlayer>() : _videoChoicePlayers[0];
    } else if (fullscreen) {
        show(_fullscreenPlayer, !interactive);
        show(_fullscreenInteractivePlayer, interactive);
        show(_croppedPlayer, false);
        _currentPlayer = interactive ? _fullscreenInteractivePlayer : _fullscreenPlayer;
    } else {
        // The cropped player has one form, so the interactive argument makes no difference here.
        show(_fullscreenPlayer, false);
        show(_fullscreenInteractivePlayer, false);
        show(_croppedPlayer, true);
        _currentPlayer = _croppedPlayer;
    }
}

void VideoPlayerController::ClearSeek() {
    _isSeeking = false;
    _seekCompleted = false;
}

// A video still playing when another is asked for has ended as far as listeners are concerned.
void VideoPlayerController::EndCurrentVideo() {
    _videoEnded = false;
    if (_isPlaying)
        _onVideoEnd.Invoke();
    // Cleared so that OnFrame does not see the stop as a second end of the same video.
    _isPlaying = false;
    if (media::VideoPlayer* player = Player())
        player->Stop();
}

void VideoPlayerController::LoadVideo(const std::string& url, bool fullscreen, bool interactive,
                                      bool playImmediately) {
    // Comes first, while the old player is still current; after ShowCurrentPlayer it would stop
    // the new one and leave the old one running.
    EndCurrentVideo();
    _numChoicePlayersUsed = 0;
    ClearSeek();
    // Forgets the last seek target, since TogglePlayback(true) would otherwise measure it against
    // the new video's length.
    _seekTime = -1.0f;
    ShowCurrentPlayer(fullscreen, interactive);
    media::VideoPlayer* player = Player();
    // Leaving here also keeps the loading screen down, which OnVideoLoad would have no occasion to
    // hide.
    if (!player)
        return;
    player->SetSource(media::VideoSource::Url);
    player->SetUrl(url);
    if (playImmediately)
        player->Play();
    else
        player->Prepare();
    engine::Handle<VideoPlayerController> self(this);
    if (_errorScreen)
        _errorScreen->EnableLoading([self] {
            if (self)
                self->CancelLoadVideo();
        });
}

void VideoPlayerController::LoadVideos(const std::vector<std::string>& urls, bool playImmediately) {
    EndCurrentVideo();
    // Surplus addresses are ignored and surplus players stay unused: five addresses for four
    // players load four clips, three addresses load three.
    _numChoicePlayersUsed = static_cast<int>(std::min(urls.size(), _videoChoicePlayers.size()));
    ClearSeek();
    _seekTime = -1.0f;
    ShowCurrentPlayer(false, true);
    for (int i = 0; i < _numChoicePlayersUsed; ++i) {
        media::VideoPlayer* p = _videoChoicePlayers[i].Get();
        if (!p)
            continue;
        p->SetSource(media::VideoSource::Url);
        p->SetUrl(urls[i]);
        p->Prepare();
    }
    if (playImmediately && Player())
        Player()->Play();
    // Unlike LoadVideo, no cancel callback is given here.
    if (_errorScreen)
        _errorScreen->EnableLoading(nullptr);
}

void VideoPlayerController::OnVideoLoad(media::VideoPlayer& source) {
    // Runs for each prepared player, so with several choice clips the first one ready already
    // takes the loading screen down.
    if (_errorScreen)
        _errorScreen->HideScreen();
    if (!source.IsPlaying())
        WaitForFirstFrame(source);
}

// Plays the video so that it decodes a picture, and asks for frame events to learn when.
// PauseWhenFrameReady and PauseInOneFrame then finish the job. The flag holds OnFrame back
// meanwhile, so this short run neither moves the controls nor counts as playback whose pause would
// look like an end.
void VideoPlayerController::WaitForFirstFrame(media::VideoPlayer& player) {
    _waitingForFirstFrame = true;
    player.Play();
    player.SetSendFrameReadyEvents(true);
}

void VideoPlayerController::PauseWhenFrameReady(media::VideoPlayer& source, int64_t) {
    if (!source.SendFrameReadyEvents())
        return;
    // Switched off at the first event, so one wait starts one pause routine and not one per frame.
    source.SetSendFrameReadyEvents(false);
    StartRoutine(PauseInOneFrame(engine::Handle<media::VideoPlayer>(&source)));
}

engine::Routine VideoPlayerController::PauseInOneFrame(engine::Handle<media::VideoPlayer> source) {
    if (!source)
        co_return;
    int64_t frame = source->Frame();
    // Waits for the frame number to move on, or for playback to stop by itself. The handle is
    // tested again after each wait because the player may be destroyed in between.
    while (source && source->Frame() == frame && source->IsPlaying())
        co_await engine::NextFrame{};
    if (source)
        source->Pause();
    _waitingForFirstFrame = false;
}

void VideoPlayerController::ErrorReceived(media::VideoPlayer&, const std::string& message) {
    engine::Log::Error("Video error: " + message);
    ShowError();
}

void VideoPlayerController::ShowError() {
    engine::Handle<VideoPlayerController> self(this);
    if (_errorScreen)
        _errorScreen->EnableError(
            [self] {
                if (self)
                    self->ReloadVideo();
            },
            std::nullopt);
}

void VideoPlayerController::ReloadVideo() {
    media::VideoPlayer* player = Player();
    if (_numChoicePlayersUsed > 0) {
        std::vector<std::string> urls;
        // A player that is gone still adds an empty entry, so each address keeps the index of its
        // player.
        for (int i = 0; i < _numChoicePlayersUsed; ++i)
            urls.push_back(_videoChoicePlayers[i] ? _videoChoicePlayers[i]->Url() : std::string());
        LoadVideos(urls, false);
    } else if (player) {
        bool fullscreen = player == _fullscreenPlayer.Get() || player == _fullscreenInteractivePlayer.Get();
        // This is also true for the cropped player, where ShowCurrentPlayer ignores it.
        bool interactive = player != _fullscreenPlayer.Get();
        std::string url = player->Url();
        // A new location would be the same one: stop so the reload really opens it again.
        player->Stop();
        LoadVideo(url, fullscreen, interactive, true);
    }
}

// Cancelling ends on the error screen, so its retry can load the same addresses again through
// ReloadVideo.
void VideoPlayerController::CancelLoadVideo() {
    ClearSeek();
    if (_numChoicePlayersUsed > 0) {
        for (int i = 0; i < _numChoicePlayersUsed; ++i)
            if (_videoChoicePlayers[i])
                _videoChoicePlayers[i]->Stop();
    } else if (media::VideoPlayer* player = Player()) {
        player->Stop();
    }
    ShowError();
}

void VideoPlayerController::ShowPlayImage(bool playing) {
    if (!_playButtonImg)
        return;
    // The button shows what a press would do, so a playing video gets the pause picture. A missing
    // picture leaves the button unchanged, and the comparison spares setting the same one every
    // frame.
    const auto& sprite = playing ? _pauseButtonSprite : _playButtonSprite;
    if (sprite && _playButtonImg->Sprite() != sprite)
        _playButtonImg->SetSprite(sprite);
}

void VideoPlayerController::FadeControls(float alpha) {
    if (_alphaController)
        _alphaController->FadeToAlpha(alpha, FADE_SECONDS);
}

void VideoPlayerController::OnFrame() {
    if (_waitingForFirstFrame)
        return;
    media::VideoPlayer* player = Player();
    bool playing = player && player->IsPlaying();
    if (playing) {
        _videoEnded = false;
        // During a seek the label and bar keep the target set by the user; the player's time could
        // still be the old one and make them jump back.
        if (!_isSeeking) {
            double length = player->Length();
            if (_currentTimestamp)
                _currentTimestamp->SetText(GetTimestampString(static_cast<float>(player->Time())));
            if (_progressBar && length > 0)
                _progressBar->SetValueWithoutNotify(static_cast<float>(player->Time() / length));
            _isPlaying = true;
        }
    } else if (_isPlaying) {
        // The player stopped without a pause from TogglePlayback, so the video ran out. Both
        // overloads clear _isPlaying when they pause, which keeps a user's pause out of this
        // branch.
        if (!_wasManuallyPaused) {
            _videoEnded = true;
            _onVideoEnd.Invoke();
        }
        _isPlaying = false;
        _wasManuallyPaused = false;
    }
    ShowPlayImage(playing);

    engine::Vec2 pointer = engine::Input::PointerPosition();
    bool moved = pointer.x != _prevMousePos.x || pointer.y != _prevMousePos.y;
    float dt = static_cast<float>(engine::Time::UnscaledDeltaTime());
    if (_areControlsVisible) {
        if (moved) {
            _timerForHidingUI = 0;
        } else if (_timerForHidingUI >= HIDE_AFTER_SECONDS) {
            FadeControls(0.0f);
            _areControlsVisible = false;
        }
        _timerForHidingUI += dt;
    } else if (moved) {
        FadeControls(1.0f);
        _areControlsVisible = true;
        _timerForHidingUI = 0;
    }
    _prevMousePos = pointer;
}

void VideoPlayerController::OnLateFrame() {
    media::VideoPlayer* player = Player();
    // The completion event alone is not enough: the time must also differ from the start by more
    // than 0.1 seconds. From 10 to 40 it differs by 30 and the seek closes; after a jump of 0.05
    // it stays open until playback has moved further.
    if (_seekCompleted && player && std::abs(player->Time() - _timeAtStartSeek) > 0.1) {
        engine::Log::Info("Seek completed");
        ClearSeek();
        if (_errorScreen)
            _errorScreen->HideScreen();
    }
}

void VideoPlayerController::Seek(float time) {
    media::VideoPlayer* player = Player();
    if (!player)
        return;
    // A target past the end lands just before it: 45 in a 30 second video becomes 29.9. That is
    // farther from the end than the 0.06 that TogglePlayback(true) treats as finished, so the last
    // moment still plays.
    if (time > player->Length())
        time = static_cast<float>(player->Length() - 0.1);
    _videoEnded = false;
    _timeAtStartSeek = player->Time();
    player->SetTime(time);
    _isSeeking = true;
    _seekTime = time;
}

void VideoPlayerController::SetVideoProgress(float value) {
    media::VideoPlayer* player = Player();
    // While the video plays, the bar follows it and does not steer it. The pointer-down handler
    // pauses first so that a drag gets past this test.
    if (!player || player->IsPlaying())
        return;
    _videoEnded = false;
    // A drag seeks again and again: the seek is done once the player has moved away from where the
    // first of them began (the player may already report a new target as its time).
    if (!_isSeeking)
        _timeAtStartSeek = player->Time();
    _isSeeking = true;
    double target = player->Length() * value;
    // Near the right edge the target is held back from the exact end. For 100 seconds, a value of
    // 1 gives 99.95, still within the 0.06 that TogglePlayback(true) takes for the end, while
    // 0.995 gives 99.45 and plays on.
    if (value > 0.99f)
        target -= 0.05;
    _seekTime = static_cast<float>(target);
    player->SetTime(target);
    engine::Log::Info("Seeking ");
    if (_currentTimestamp)
        _currentTimestamp->SetText(GetTimestampString(_seekTime));
}

void VideoPlayerController::TogglePlayback() {
    media::VideoPlayer* player = Player();
    if (!player)
        return;
    bool wasPlaying = player->IsPlaying();
    _wasManuallyPaused = wasPlaying;
    _videoEnded = false;
    if (!wasPlaying) {
        player->Play();
    } else {
        player->Pause();
        // Cleared at once, so the next OnFrame does not report this pause as the end of the video.
        _isPlaying = false;
    }
}

void VideoPlayerController::TogglePlayback(bool shouldPlay) {
    media::VideoPlayer* player = Player();
    if (!player)
        return;
    _videoEnded = false;
    _wasManuallyPaused = !shouldPlay;
    if (shouldPlay) {
        // After a drag to the very end there is nothing left to play, so the end is announced
        // directly and the player is not started. A negative _seekTime means no seek since
        // loading.
        if (_seekTime >= 0 && std::abs(player->Length() - _seekTime) <= 0.06) {
            if (_errorScreen)
                _errorScreen->HideScreen();
            _onVideoEnd.Invoke();
            return;
        }
        player->Play();
        _isPlaying = true;
    } else {
        player->Pause();
        _isPlaying = false;
    }
}

void VideoPlayerController::PlayVideoChoice(int ind) {
    if (ind < 0 || ind >= _numChoicePlayersUsed || !_videoChoicePlayers[ind])
        return;
    ClearSeek();
    // The clip current until now is paused and rewound before the switch. Choosing the same clip
    // again therefore restarts it from the beginning.
    if (media::VideoPlayer* player = Player()) {
        player->Pause();
        player->SetTime(0.0);
    }
    _currentPlayer = _videoChoicePlayers[ind];
    _currentPlayer->Play();
    _videoEnded = false;
}

// Applies to the player current at the time of the call; loading a video into another player does
// not carry the setting over.
void VideoPlayerController::SetAutoLoop(bool autoLoop) {
    if (media::VideoPlayer* player = Player())
        player->SetLooping(autoLoop);
}

// Covers the whole row, including players that the present question leaves unused.
void VideoPlayerController::SetButtonsLoop(bool loop) {
    for (const auto& h : _videoChoicePlayers)
        if (h)
            h->SetLooping(loop);
}

// Switches the controls' object off altogether, apart from the fading in OnFrame, which keeps its
// own state.
void VideoPlayerController::DisableControls() {
    if (_alphaController)
        _alphaController->GetObject()->SetActive(false);
}

void VideoPlayerController::EnableControls() {
    if (_alphaController)
        _alphaController->GetObject()->SetActive(true);
}

void VideoPlayerController::ResetVideoControls() {
    if (_currentTimestamp)
        _currentTimestamp->SetText("00:00");
    if (media::VideoPlayer* player = Player(); player && _durationTimestamp)
        _durationTimestamp->SetText(GetTimestampString(static_cast<float>(player->Length())));
    // Set without notifying, since a change event would reach SetVideoProgress and start a seek to
    // the beginning.
    if (_progressBar)
        _progressBar->SetValueWithoutNotify(0.0f);
}

std::string VideoPlayerController::GetTimestampString(float seconds) {
    return StreamVideoUI::GetTimestampString(seconds);
}

}  // namespace cueplay::video
