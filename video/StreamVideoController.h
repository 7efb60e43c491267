#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/media/MediaEvent.h"
#include "platform/media/MediaPlayer.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::video {

// The stateful wrapper around one media player: opens a video, reports position, duration and
// state in seconds, applies play, pause and seek, and turns the player's events into the loading
// screen, the error screen with its retry, and the pause on the first frame of a video that was
// asked not to play. Properties read the player on every call.
class StreamVideoController : public engine::Component {
  public:
    StreamVideoController() = default;
    StreamVideoController(const StreamVideoController& other);

    void SetPlayer(media::MediaPlayer* player);
    media::MediaPlayer* Player() const { return _player.Get(); }
    void SetLoadingScreen(screens::ConnectionScreenController* loadingScreen);
    screens::ConnectionScreenController* LoadingScreen() const { return _loadingScreen.Get(); }

    bool IsInitialized() const;
    bool IsVideoFinished() const;
    bool IsPlaying() const;
    bool IsSeeking() const;
    float Time() const;
    float Duration() const;
    bool IsFirstFrameReady() const { return _isFirstFrameReady; }
    bool HasStarted() const { return _videoStarted; }
    float Volume() const;
    void SetVolume(float volume);
    bool Muted() const;
    void SetMuted(bool muted);
    bool Loops() const;
    void SetLoops(bool loops);
    const std::string& VideoURL() const { return _videoURL; }

    void LoadVideo(const std::string& url, bool autoPlay, bool loop);
    void Play();
    void Pause();
    void Stop();
    void Seek(float seconds, bool showLoadingScreen);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

  private:
    void Listen();
    void StopListening();
    void CancelLoadVideo();
    void ReloadVideo();
    void OnVideoEvent(media::MediaPlayer& mp, media::MediaEventKind et, media::MediaErrorCode errorCode);
    void ShowLoading();
    void ShowError();
    void HideLoading();

    engine::Handle<media::MediaPlayer> _player;
    engine::Handle<screens::ConnectionScreenController> _loadingScreen;
    bool _isFirstFrameReady = false;
    bool _videoStarted = false;
    std::string _videoURL;
    bool _autoPlay = false;
    bool _loop = false;
    bool _pauseAfterSeek = false;
    // The player the listener was added to, and its subscription.
    engine::Handle<media::MediaPlayer> _listenedPlayer;
    engine::Event<>::Id _listenerId = 0;
};

}  // namespace cueplay::video
