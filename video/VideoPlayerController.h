#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/media/VideoPlayer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "skin/base/UIGraphicGroup.h"
#include "video/VideoProgressBar.h"

namespace cueplay::video {

// A self-contained video presenter on the built-in video player: its own players (full screen,
// full screen interactive, cropped, and a row of muted video-choice players), a progress bar, a
// play/pause button and two time labels that fade out while the pointer is still, and the loading
// and error overlay. A prepared video shows its first picture and stops there.
class VideoPlayerController final : public engine::Component {
  public:
    static constexpr float HIDE_AFTER_SECONDS = 3.0f;
    static constexpr float FADE_SECONDS = 0.5f;

    struct Elements {
        media::VideoPlayer* fullscreenPlayer = nullptr;
        media::VideoPlayer* fullscreenInteractivePlayer = nullptr;
        media::VideoPlayer* croppedPlayer = nullptr;
        std::vector<media::VideoPlayer*> videoChoicePlayers;
        VideoProgressBar* progressBar = nullptr;
        skin::UIGraphicGroup* alphaController = nullptr;
        ui::Image* playButtonImg = nullptr;
        std::shared_ptr<render::Sprite> playButtonSprite;
        std::shared_ptr<render::Sprite> pauseButtonSprite;
        ui::Text* currentTimestamp = nullptr;
        ui::Text* durationTimestamp = nullptr;
        screens::ConnectionScreenController* errorScreen = nullptr;
        // A clip in the read-only data folder the full-screen player opens at start, if set.
        std::string overrideURL;
    };
    // Before the controller's object becomes active.
    void SetElements(const Elements& elements);

    bool IsSeeking() const { return _isSeeking; }
    bool WasManuallyPaused() const { return _wasManuallyPaused; }
    bool WaitingForFirstFrame() const { return _waitingForFirstFrame; }
    bool VideoEnded() const { return _videoEnded; }
    media::VideoPlayer* Player() const { return _currentPlayer.Get(); }

    void LoadVideo(const std::string& url, bool fullscreen, bool interactive, bool playImmediately);
    void LoadVideos(const std::vector<std::string>& urls, bool playImmediately);
    void PlayVideoChoice(int ind);
    void TogglePlayback();
    void TogglePlayback(bool shouldPlay);
    void Seek(float time);
    void SetVideoProgress(float value);
    void SetAutoLoop(bool autoLoop);
    void SetButtonsLoop(bool loop);
    void DisableControls();
    void EnableControls();
    void ResetVideoControls();
    static std::string GetTimestampString(float seconds);

    // Raised when a video ends by itself (not when the learner pauses it).
    ui::UIEvent<> _onVideoEnd;

  protected:
    void OnFirstFrame() override;
    void OnEnabled() override;
    void OnFrame() override;
    void OnLateFrame() override;

  private:
    std::vector<media::VideoPlayer*> SinglePlayers() const;
    std::vector<media::VideoPlayer*> AllPlayers() const;
    void ShowCurrentPlayer(bool fullscreen, bool interactive);
    void OnVideoLoad(media::VideoPlayer& source);
    void ErrorReceived(media::VideoPlayer& source, const std::string& message);
    void WaitForFirstFrame(media::VideoPlayer& player);
    void PauseWhenFrameReady(media::VideoPlayer& source, int64_t frameIdx);
    engine::Routine PauseInOneFrame(engine::Handle<media::VideoPlayer> source);
    void ReloadVideo();
    void CancelLoadVideo();
    // The error overlay, its retry reloading the video.
    void ShowError();
    void ClearSeek();
    void EndCurrentVideo();
    void ShowPlayImage(bool playing);
    void FadeControls(float alpha);

    engine::Handle<media::VideoPlayer> _fullscreenPlayer, _fullscreenInteractivePlayer, _croppedPlayer;
    std::vector<engine::Handle<media::VideoPlayer>> _videoChoicePlayers;
    std::string _overrideURL;
    engine::Handle<VideoProgressBar> _progressBar;
    engine::Handle<skin::UIGraphicGroup> _alphaController;
    engine::Handle<ui::Image> _playButtonImg;
    std::shared_ptr<render::Sprite> _playButtonSprite, _pauseButtonSprite;
    engine::Handle<ui::Text> _currentTimestamp, _durationTimestamp;
    engine::Handle<screens::ConnectionScreenController> _errorScreen;

    engine::Handle<media::VideoPlayer> _currentPlayer;
    bool _videoEnded = false;
    engine::Vec2 _prevMousePos{0, 0};
    bool _isPlaying = false;
    bool _wasManuallyPaused = false;
    bool _waitingForFirstFrame = false;
    bool _resumePlaybackOnProgressBar = false;
    bool _areControlsVisible = true;
    float _timerForHidingUI = 0.0f;
    int _numChoicePlayersUsed = 0;
    float _seekTime = -1.0f;
    bool _isSeeking = false;
    bool _seekCompleted = false;
    double _timeAtStartSeek = 0.0;
};

}  // namespace cueplay::video
