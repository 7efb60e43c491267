#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/engine/Event.h"
#include "platform/media/FrameSource.h"

namespace cueplay::media {

// Where a built-in video player takes its video from. Only URLs (absolute paths count) are played
// here; a clip source exists so that a screen can tell "nothing set" from "set to a location".
enum class VideoSource { VideoClip, Url };

// The built-in video player: a second player model, in seconds, with a prepare step and per-frame
// notifications, for presenters written against it. Events come from the poll stage on the main
// thread, like the media player's.
class VideoPlayer : public FrameSource {
  public:
    VideoPlayer() = default;
    VideoPlayer(const VideoPlayer& other)
        : FrameSource(other),
          _source(other._source),
          _url(other._url),
          _looping(other._looping),
          _sendFrameReady(other._sendFrameReady),
          _trackVolumes(other._trackVolumes) {}

    engine::Event<VideoPlayer&, const std::string&> OnErrorReceived;
    // The video is open and its first picture is in the frame texture.
    engine::Event<VideoPlayer&> OnPrepareCompleted;
    // Raised for every new picture while frame-ready events are switched on.
    engine::Event<VideoPlayer&, int64_t> OnFrameReady;
    // Raised each time playback begins after Play().
    engine::Event<VideoPlayer&> OnStarted;
    engine::Event<VideoPlayer&> OnSeekCompleted;

    VideoSource Source() const { return _source; }
    void SetSource(VideoSource source) { _source = source; }
    const std::string& Url() const { return _url; }
    // A new location takes effect at the next Prepare() or Play(); the current video is stopped.
    void SetUrl(std::string url) {
        if (url == _url)
            return;
        _url = std::move(url);
        Stop();
    }

    bool IsLooping() const { return _looping; }
    void SetLooping(bool looping) {
        _looping = looping;
        ApplyLooping();
    }
    bool SendFrameReadyEvents() const { return _sendFrameReady; }
    void SetSendFrameReadyEvents(bool on) { _sendFrameReady = on; }

    // Volume 0 to 1 for one audio track. mpv plays one audio track at a time, so track 0 (the one
    // playing) is audible; the others' volumes are kept for when a file selects them.
    void SetDirectAudioVolume(uint16_t track, float volume) {
        _trackVolumes[track] = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
        ApplyAudio();
    }
    float GetDirectAudioVolume(uint16_t track) const {
        auto it = _trackVolumes.find(track);
        return it == _trackVolumes.end() ? 1.0f : it->second;
    }

    // Opens the URL paused on its first picture.
    virtual void Prepare() = 0;
    // Prepares first when needed. At the end of a video that does not loop it starts again.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Closes the video; the next Play() or Prepare() opens it again from the start.
    virtual void Stop() = 0;
    virtual bool IsPrepared() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual double Time() const = 0;
    // Exact seek; OnSeekCompleted follows.
    virtual void SetTime(double seconds) = 0;
    virtual double Length() const = 0;
    // Index of the picture shown now, -1 while nothing is prepared.
    virtual int64_t Frame() const = 0;
    // Drops the picture in the frame texture (it is 0 × 0 until the next frame is rendered).
    void ReleaseTargetTexture() { FrameTexture()->Resize(0, 0); }

  protected:
    virtual void ApplyLooping() {}
    virtual void ApplyAudio() {}

  private:
    VideoSource _source = VideoSource::VideoClip;
    std::string _url;
    bool _looping = false;
    bool _sendFrameReady = false;
    std::map<uint16_t, float> _trackVolumes;
};

}  // namespace cueplay::media
