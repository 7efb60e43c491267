/*
 * Ties a set of optional playback widgets to one StreamVideoController in both directions. Widget
 * events go to the controller, and OnFrame writes position, duration and play state back while the
 * video runs. As both directions pass through the same sliders, the value last written by code is
 * kept, and a change equal to it is not taken for the user's. SetElements has to come first, since
 * the other steps work on the handles it stores.
 */
#include "video/StreamVideoUI.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace cueplay::video {

// Handlers are added on each call and not removed here, so call this once for a given set of
// widgets.
void StreamVideoUI::SetElements(const Elements& e) {
    _videoController = e.videoController;
    _controls = e.controls;
    _videoSeekSlider = e.videoSeekSlider;
    _currentTimestamp = e.currentTimestamp;
    _durationTimestamp = e.durationTimestamp;
    _audioVolumeSlider = e.audioVolumeSlider;
    _muteToggle = e.muteToggle;
    _playButton = e.playButton;
    _pauseButton = e.pauseButton;
    if (engine::Object* controls = _controls.Get()) {
        auto* group = controls->GetComponent<skin::UIGraphicGroup>();
        _group = group ? group : controls->AddComponent<skin::UIGraphicGroup>();
    }
    // The callbacks hold a handle and test it before use, because a widget may outlive this
    // component.
    engine::Handle<StreamVideoUI> self(this);
    if (_playButton)
        _playButton->OnClick.Subscribe([self] {
            if (self)
                self->OnPlayButton();
        });
    if (_pauseButton)
        _pauseButton->OnClick.Subscribe([self] {
            if (self)
                self->OnPauseButton();
        });
    if (_muteToggle)
        _muteToggle->OnValueChanged.Subscribe([self](bool) {
            if (self)
                self->OnMuteChange();
        });
    if (_videoSeekSlider) {
        _videoSeekSlider->OnValueChanged.Subscribe([self](float) {
            if (self)
                self->OnVideoSeekSlider();
        });
        _videoSeekSlider->OnPointerPressed.Subscribe([self] {
            if (self)
                self->OnVideoSliderDown();
        });
        _videoSeekSlider->OnPointerReleased.Subscribe([self] {
            if (self)
                self->OnVideoSliderUp();
        });
    }
    if (_audioVolumeSlider)
        _audioVolumeSlider->OnValueChanged.Subscribe([self](float) {
            if (self)
                self->OnAudioVolumeSlider();
        });
}

void StreamVideoUI::ShowControls() {
    if (_controls)
        _controls->SetActive(true);
}

void StreamVideoUI::HideControls() {
    if (_controls)
        _controls->SetActive(false);
}

void StreamVideoUI::OnFirstFrame() {
    // Without this starting point the first OnFrame would measure from (0, 0) and take a resting
    // pointer for a moving one.
    _prevMousePos = engine::Input::PointerPosition();
    StartRoutine(StartupRoutine());
}

engine::Routine StreamVideoUI::StartupRoutine() {
    while (!_videoController || !_videoController->IsInitialized())
        co_await engine::NextFrame{};
    if (_audioVolumeSlider) {
        // Stored before SetValue, so that a change event raised by it compares equal in
        // OnAudioVolumeSlider and is not sent back to the player.
        _setAudioVolumeSliderValue = _videoController->Volume();
        _audioVolumeSlider->SetValue(_setAudioVolumeSliderValue);
    }
}

void StreamVideoUI::FadeTo(float alpha) {
    if (_group)
        _group->FadeToAlpha(alpha, FADE_SECONDS);
}

void StreamVideoUI::OnFrame() {
    StreamVideoController* video = _videoController.Get();
    if (video) {
        float duration = video->Duration();
        // With no duration yet, the slider and labels keep their content and nothing is divided by
        // zero. At 30 of 120 seconds the slider gets 0.25.
        if (duration > 0) {
            float v = std::clamp(video->Time() / duration, 0.0f, 1.0f);
            // Must be set before SetValue: OnVideoSeekSlider compares against it, and otherwise
            // ordinary playback could be taken for a seek.
            _setVideoSeekSliderValue = v;
            if (_videoSeekSlider)
                _videoSeekSlider->SetValue(v);
            if (_currentTimestamp)
                _currentTimestamp->SetText(GetTimestampString(video->Time()));
            if (_durationTimestamp)
                _durationTimestamp->SetText(GetTimestampString(duration));
        }
        bool playing = video->IsPlaying();
        if (_playButton)
            _playButton->GetObject()->SetActive(!playing);
        if (_pauseButton)
            _pauseButton->GetObject()->SetActive(playing);
    }

    engine::Vec2 pointer = engine::Input::PointerPosition();
    float dx = pointer.x - _prevMousePos.x;
    float dy = pointer.y - _prevMousePos.y;
    bool moved = dx * dx + dy * dy > 0;
    float dt = engine::Time::UnscaledDeltaTime();
    if (_areControlsVisible) {
        if (moved) {
            _timerForHidingUI = 0;
        } else if (_timerForHidingUI >= HIDE_AFTER_SECONDS) {
            FadeTo(0.0f);
            _areControlsVisible = false;
        }
        // Added after the test, so with one-second frames a move leaves the timer at 1, two still
        // frames bring it to 3, and the third still frame starts the fade.
        _timerForHidingUI += dt;
    } else if (moved) {
        FadeTo(1.0f);
        _areControlsVisible = true;
        _timerForHidingUI = 0;
    }
    _prevMousePos = pointer;
}

void StreamVideoUI::OnPlayButton() {
    if (_videoController)
        _videoController->Play();
}

void StreamVideoUI::OnPauseButton() {
    if (_videoController)
        _videoController->Pause();
}

void StreamVideoUI::OnMuteChange() {
    if (_videoController && _muteToggle)
        _videoController->SetMuted(_muteToggle->IsOn());
}

void StreamVideoUI::OnVideoSeekSlider() {
    if (!_videoSeekSlider || !_videoController)
        return;
    float value = _videoSeekSlider->Value();
    // A drag to 0.25 of a 120 second video seeks to second 30.
    if (value != _setVideoSeekSliderValue)
        _videoController->Seek(value * _videoController->Duration(), true);
}

void StreamVideoUI::OnVideoSliderDown() {
    if (!_videoController)
        return;
    // Playback is held during the drag. The state before it is kept for OnVideoSliderUp, which
    // leaves a paused video paused.
    _wasPlayingOnScrub = _videoController->IsPlaying();
    if (_wasPlayingOnScrub)
        _videoController->Pause();
    OnVideoSeekSlider();
}

void StreamVideoUI::OnVideoSliderUp() {
    if (_wasPlayingOnScrub && _videoController) {
        _videoController->Play();
        _wasPlayingOnScrub = false;
    }
}

void StreamVideoUI::OnAudioVolumeSlider() {
    if (!_audioVolumeSlider || !_videoController)
        return;
    float value = _audioVolumeSlider->Value();
    if (value != _setAudioVolumeSliderValue)
        _videoController->SetVolume(value);
}

// Fractions are cut off and minutes are not split into hours: 75.9 gives 01:15, 600 gives 10:00
// and 3725 gives 62:05. Below 600 seconds the minutes have one digit and get a leading zero.
std::string StreamVideoUI::GetTimestampString(float seconds) {
    int s = static_cast<int>(seconds);
    int m = s / 60;
    std::string text = s < 600 ? "0" : "";
    text += std::to_string(m) + ":";
    if (s % 60 <= 9)
        text += "0";
    return text + std::to_string(s % 60);
}

}  // namespace cueplay::video
