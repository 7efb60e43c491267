/*
 * Wraps one media player and drives the loading screen from its events. LoadVideo resets the load
 * flags and opens the video; OnVideoEvent waits for both the start and the first frame, in either
 * order, before it hides the loading screen and pauses a video that is not to play by itself. The
 * screen's buttons lead back here through CancelLoadVideo and ReloadVideo. Without a player,
 * queries answer false or zero and playback commands do not reach anything.
 */
#include "video/StreamVideoController.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/media/MediaPlayer.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::video {

// A copy (a cloned template) is a fresh controller for the same wiring: no video, no listener.
StreamVideoController::StreamVideoController(const StreamVideoController& other)
    : engine::Component(other), _player(other._player), _loadingScreen(other._loadingScreen) {}

void StreamVideoController::SetPlayer(media::MediaPlayer* player) {
    _player = player;
    // Moves an existing subscription to the new player. If there is none yet, OnCreated,
    // OnFirstFrame or LoadVideo makes it.
    if (_listenerId)
        Listen();
}

void StreamVideoController::SetLoadingScreen(screens::ConnectionScreenController* loadingScreen) {
    _loadingScreen = loadingScreen;
}

bool StreamVideoController::IsInitialized() const {
    return _player && _player->IsInitialized();
}

bool StreamVideoController::IsVideoFinished() const {
    return _player && _player->IsFinished();
}

bool StreamVideoController::IsPlaying() const {
    return _player && _player->IsPlaying();
}

bool StreamVideoController::IsSeeking() const {
    return _player && _player->IsSeeking();
}

float StreamVideoController::Time() const {
    // The player counts in milliseconds, callers in seconds: 1500 becomes 1.5.
    return _player ? static_cast<float>(_player->CurrentTimeMs()) / 1000.0f : 0.0f;
}

float StreamVideoController::Duration() const {
    return _player ? static_cast<float>(_player->DurationMs()) / 1000.0f : 0.0f;
}

float StreamVideoController::Volume() const {
    return _player ? _player->Volume() : 0.0f;
}

void StreamVideoController::SetVolume(float volume) {
    if (_player)
        _player->SetVolume(volume);
}

bool StreamVideoController::Muted() const {
    return _player && _player->IsMuted();
}

void StreamVideoController::SetMuted(bool muted) {
    if (_player)
        _player->SetMuted(muted);
}

bool StreamVideoController::Loops() const {
    return _player && _player->IsLooping();
}

void StreamVideoController::SetLoops(bool loops) {
    if (_player)
        _player->SetLooping(loops);
}

// Listening starts as soon as the controller exists, not only on its first frame: a video loaded
// in the frame its (just activated) object appears would otherwise report its load events before
// anyone listens, and the loading screen would never hide.
void StreamVideoController::Listen() {
    // Makes repeated calls harmless: the same player is subscribed to once, so each event is
    // handled once. For a different player the old subscription is dropped first.
    if (_listenedPlayer.Get() == _player.Get() && _listenerId)
        return;
    StopListening();
    if (!_player)
        return;
    _listenedPlayer = _player;
    _listenerId = _player->OnEvent.Subscribe(
        [self = engine::Handle<StreamVideoController>(this)](media::MediaPlayer& mp, media::MediaEventKind et,
                                                             media::MediaErrorCode code) {
            if (self)
                self->OnVideoEvent(mp, et, code);
        });
}

void StreamVideoController::StopListening() {
    // The player listened to may be gone by now, so its handle is tested. An id of 0 means not
    // listening, which SetPlayer and Listen rely on.
    if (_listenedPlayer && _listenerId)
        _listenedPlayer->OnEvent.Unsubscribe(_listenerId);
    _listenedPlayer.Reset();
    _listenerId = 0;
}

void StreamVideoController::OnCreated() {
    Listen();
}

void StreamVideoController::OnFirstFrame() {
    // Picks up a player that was set after OnCreated had found none.
    Listen();
}

void StreamVideoController::OnDestroyed() {
    StopListening();
}

void StreamVideoController::ShowLoading() {
    if (_loadingScreen)
        _loadingScreen->EnableLoading([self = engine::Handle<StreamVideoController>(this)] {
            if (self)
                self->CancelLoadVideo();
        });
}

void StreamVideoController::ShowError() {
    if (_loadingScreen)
        _loadingScreen->EnableError(
            [self = engine::Handle<StreamVideoController>(this)] {
                if (self)
                    self->ReloadVideo();
            },
            std::nullopt);
}

void StreamVideoController::HideLoading() {
    if (_loadingScreen)
        _loadingScreen->HideScreen();
}

void StreamVideoController::LoadVideo(const std::string& url, bool autoPlay, bool loop) {
    // The address and both options are kept so that ReloadVideo can open the same video again.
    _autoPlay = autoPlay;
    _videoURL = url;
    _loop = loop;
    _pauseAfterSeek = false;
    Listen();
    if (_player) {
        _player->SetVideoPath(url);
        _player->SetLooping(loop);
        // Always opened playing: a video that is not to play is paused on its first frame once
        // both load events have arrived, so it shows a picture rather than nothing.
        _player->OpenVideo(true);
    }
    // Left true from the previous video, these flags would hide the loading screen at the first
    // event and skip the pause in both branches of OnVideoEvent, so a video not meant to play
    // would run on.
    _isFirstFrameReady = false;
    _videoStarted = false;
    ShowLoading();
}

void StreamVideoController::Play() {
    // Withdraws a pause still waiting for a seek to end; otherwise the video would stop again when
    // the seek finishes.
    _pauseAfterSeek = false;
    if (_player)
        _player->Play();
}

void StreamVideoController::Pause() {
    if (!_player)
        return;
    // During a seek the pause is only noted, and the FinishedSeeking event carries it out.
    if (_player->IsSeeking()) {
        _pauseAfterSeek = true;
        return;
    }
    _player->Pause();
}

void StreamVideoController::Stop() {
    CancelLoadVideo();
    _pauseAfterSeek = false;
}

void StreamVideoController::Seek(float seconds, bool showLoadingScreen) {
    // Hidden again by the FinishedSeeking event.
    if (showLoadingScreen)
        ShowLoading();
    // With a duration of 90 seconds, 120 becomes 90 and -5 becomes 0. While the duration is 0,
    // every target becomes 0. The inner max keeps the upper bound from falling below the lower
    // one, for which std::clamp is undefined.
    float target = std::clamp(seconds, 0.0f, std::max(Duration(), 0.0f));
    if (_player)
        _player->Seek(static_cast<double>(target) * 1000.0);
}

void StreamVideoController::CancelLoadVideo() {
    if (_player)
        _player->CloseVideo();
    _pauseAfterSeek = false;
    _isFirstFrameReady = false;
    // The error screen's callback is ReloadVideo, so a cancelled video can be opened again from
    // there.
    ShowError();
}

void StreamVideoController::ReloadVideo() {
    LoadVideo(_videoURL, _autoPlay, _loop);
}

void StreamVideoController::OnVideoEvent(media::MediaPlayer& mp, media::MediaEventKind et,
                                         media::MediaErrorCode errorCode) {
    switch (et) {
        case media::MediaEventKind::Started:
            if (_isFirstFrameReady) {
                // Pauses only at the first start of a load. If the first frame came earlier, this
                // event completes the pair and pauses; a later Started, as after Play, finds
                // _videoStarted set and lets the video run.
                if (!_autoPlay && !_videoStarted)
                    mp.Pause();
                HideLoading();
            }
            _videoStarted = true;
            break;
        case media::MediaEventKind::FirstFrameReady:
            if (_videoStarted) {
                // The same for the opposite order: the start came first, and the first frame
                // completes the pair.
                if (!_autoPlay && !_isFirstFrameReady)
                    mp.Pause();
                HideLoading();
            }
            _isFirstFrameReady = true;
            break;
        case media::MediaEventKind::Error:
            engine::Log::Warning(std::string("Video could not be played (") + media::ToString(errorCode) +
                                 "): " + GetObject()->Name());
            ShowError();
            break;
        case media::MediaEventKind::FinishedSeeking:
            HideLoading();
            // Carries out the pause that Pause put off during the seek, and clears the note so
            // that the next seek does not pause too.
            if (_pauseAfterSeek) {
                mp.Pause();
                _pauseAfterSeek = false;
            }
            break;
        default:
            break;
    }
    // Reached by every kind of event, so an error is logged here as well as in its warning.
    engine::Log::Info(std::string("Event: ") + media::ToString(et) + ", " + GetObject()->Name());
}

}  // namespace cueplay::video
