#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Event.h"
#include "platform/media/FrameSource.h"
#include "platform/media/MediaEvent.h"

namespace cueplay::media {

// The media player the video controllers drive: one video at a time, opened from an absolute path
// or an http(s) URL. Times are milliseconds. Listeners are called on the main thread only, from the
// player's poll stage at the start of a frame; a call such as Play() or Seek() never raises an
// event by itself, its consequences are reported by a later poll.
//
// Volume is 0 to 1. Volume, mute, looping and the playback rate may be set before a video is opened
// and carry over to the next one. A copy (a cloned template) has the same settings and no video and
// no listeners.
class MediaPlayer : public FrameSource {
  public:
    MediaPlayer() = default;
    MediaPlayer(const MediaPlayer& other)
        : FrameSource(other),
          _videoPath(other._videoPath),
          _volume(other._volume),
          _muted(other._muted),
          _looping(other._looping),
          _rate(other._rate) {}

    // Listeners receive the player, the event kind and, for Error, why.
    engine::Event<MediaPlayer&, MediaEventKind, MediaErrorCode> OnEvent;

    // Whether the player has set up its control interface (after the component was created). The
    // other calls may be made before; they then do nothing and report an idle player.
    virtual bool IsInitialized() const = 0;

    void SetVideoPath(std::string path) { _videoPath = std::move(path); }
    const std::string& VideoPath() const { return _videoPath; }
    // Opens `location`, replacing the current video, and remembers it as the video path. With
    // `autoPlay` false the player stops on the first frame and reports Started only on Play().
    // Failures are reported by an Error event.
    void OpenVideo(std::string_view location, bool autoPlay) {
        _videoPath = std::string(location);
        DoOpen(_videoPath, autoPlay);
    }
    void OpenVideo(bool autoPlay) { DoOpen(_videoPath, autoPlay); }
    virtual void CloseVideo() = 0;
    virtual bool HasVideo() const = 0;

    // Play at the end of a video that does not loop starts it again from the beginning.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Exact: playback resumes at the frame shown at `ms`, not at the keyframe before it.
    virtual void Seek(double ms) = 0;
    virtual double CurrentTimeMs() const = 0;
    virtual double DurationMs() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsSeeking() const = 0;
    virtual bool IsFinished() const = 0;

    void SetVolume(float volume) {
        _volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
        ApplyAudio();
    }
    float Volume() const { return _volume; }
    void SetMuted(bool muted) {
        _muted = muted;
        ApplyAudio();
    }
    bool IsMuted() const { return _muted; }
    void SetLooping(bool looping) {
        _looping = looping;
        ApplyLooping();
    }
    bool IsLooping() const { return _looping; }

    // How fast the video plays, as a multiple of its normal speed, clamped to MIN_RATE..MAX_RATE.
    // Times stay video times: at rate 2 a second of wall time moves CurrentTimeMs() by 2000, and a
    // seek to 3000 lands on the same frame at any rate. Audio follows, pitch kept.
    static constexpr double MIN_RATE = 0.1;
    static constexpr double MAX_RATE = 16.0;
    void SetPlaybackRate(double rate) {
        _rate = rate != rate ? 1.0 : (rate < MIN_RATE ? MIN_RATE : (rate > MAX_RATE ? MAX_RATE : rate));
        ApplyRate();
    }
    double PlaybackRate() const { return _rate; }

  protected:
    virtual void DoOpen(const std::string& location, bool autoPlay) = 0;
    virtual void ApplyAudio() {}
    virtual void ApplyLooping() {}
    virtual void ApplyRate() {}
    void Raise(MediaEventKind kind, MediaErrorCode code = MediaErrorCode::None) {
        OnEvent.Invoke(*this, kind, code);
    }

  private:
    std::string _videoPath;
    float _volume = 1.0f;
    bool _muted = false;
    bool _looping = false;
    double _rate = 1.0;
};

}  // namespace cueplay::media
