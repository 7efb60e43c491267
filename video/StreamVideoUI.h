#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "skin/base/UIGraphicGroup.h"
#include "video/StreamVideoController.h"

namespace cueplay::video {

// The playback controls over a plain video: play / pause, a seek slider with position and
// duration, volume and mute. Kept in step with the player every frame; the whole overlay fades out
// when the pointer has been still for a while and back in at its first movement.
class StreamVideoUI : public engine::Component {
  public:
    static constexpr float HIDE_AFTER_SECONDS = 3.0f;
    static constexpr float FADE_SECONDS = 0.5f;

    struct Elements {
        StreamVideoController* videoController = nullptr;
        engine::Object* controls = nullptr;
        ui::Slider* videoSeekSlider = nullptr;
        ui::Text* currentTimestamp = nullptr;
        ui::Text* durationTimestamp = nullptr;
        ui::Slider* audioVolumeSlider = nullptr;
        ui::Toggle* muteToggle = nullptr;
        ui::Button* playButton = nullptr;
        ui::Button* pauseButton = nullptr;
    };
    void SetElements(const Elements& elements);

    void ShowControls();
    void HideControls();
    bool AreControlsVisible() const { return _areControlsVisible; }
    // The overlay's current opacity factor (1 shown, 0 faded out).
    float Alpha() const { return _group ? _group->AlphaMultiplier() : 1.0f; }

    void OnPlayButton();
    void OnPauseButton();
    void OnMuteChange();
    void OnVideoSeekSlider();
    void OnVideoSliderDown();
    void OnVideoSliderUp();
    void OnAudioVolumeSlider();

    static std::string GetTimestampString(float seconds);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    engine::Routine StartupRoutine();
    void FadeTo(float alpha);

    engine::Handle<StreamVideoController> _videoController;
    engine::Handle<engine::Object> _controls;
    engine::Handle<ui::Slider> _videoSeekSlider;
    engine::Handle<ui::Text> _currentTimestamp;
    engine::Handle<ui::Text> _durationTimestamp;
    engine::Handle<ui::Slider> _audioVolumeSlider;
    engine::Handle<ui::Toggle> _muteToggle;
    engine::Handle<ui::Button> _playButton;
    engine::Handle<ui::Button> _pauseButton;
    float _setVideoSeekSliderValue = -1.0f;
    float _setAudioVolumeSliderValue = -1.0f;
    bool _wasPlayingOnScrub = false;
    bool _areControlsVisible = true;
    engine::Vec2 _prevMousePos{0, 0};
    float _timerForHidingUI = 0.0f;
    // Fades the whole overlay, each part kept in proportion to its own alpha.
    engine::Handle<skin::UIGraphicGroup> _group;
};

}  // namespace cueplay::video
