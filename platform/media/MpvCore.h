#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/MediaEvent.h"
#include "platform/render/Texture.h"

namespace cueplay::media {

// One libmpv instance playing one video into a CPU-side frame texture. It owns no thread of its
// own and never lets mpv call back into our code: Poll(), called once a frame on the main thread,
// reads mpv's events with a zero timeout and renders a new picture when mpv has one. The players
// (MpvMediaPlayer, MpvVideoPlayer) turn the notes it returns into their own events.
class MpvCore {
  public:
    enum class Note {
        Loaded,      // the file is open, duration known
        Restarted,   // playback (re)started after the load or a seek
        FirstFrame,  // the first picture of the current video was rendered
        NewFrame,    // another picture was rendered
        SeekDone,    // the last requested seek has landed
        EndReached,  // the end was reached and playback holds on the last frame
        Failed,      // the video could not be played (code, message)
    };
    struct Notice {
        Notice(Note n, MediaErrorCode c = MediaErrorCode::None, std::string m = {})
            : note(n), code(c), message(std::move(m)) {}
        Note note;
        MediaErrorCode code = MediaErrorCode::None;
        std::string message;
    };

    // `audioOutput` false plays to no audio device (headless runs, tests); the video is still
    // decoded and rendered in real time.
    // `frame` is the texture the pictures are rendered into (RGBA, alpha opaque).
    MpvCore(bool audioOutput, std::shared_ptr<render::Texture> frame, double networkTimeoutSeconds = 20.0);
    ~MpvCore();
    // The core of a player component: audio as the world's MediaBackend says, a failure to set up
    // logged under `who`.
    static std::unique_ptr<MpvCore> ForPlayer(const char* who, std::shared_ptr<render::Texture> frame);
    MpvCore(const MpvCore&) = delete;
    MpvCore& operator=(const MpvCore&) = delete;

    // False when libmpv could not be set up; InitError() says why. Every call is then a no-op and
    // Load() reports a failure.
    bool IsReady() const;
    const std::string& InitError() const { return _initError; }

    // Starts loading an absolute path or an http(s)/file URL, replacing the current video. Anything
    // else (other URL schemes, relative paths, a missing file) is refused with a Failed notice.
    void Load(std::string_view location, bool paused);
    void Stop();
    void SetPaused(bool paused);
    void Seek(double seconds);
    void SetLooping(bool looping);
    void SetVolume(double percent);
    void SetMuted(bool muted);
    // A multiple of the normal speed; the clock and the times it reports stay the video's.
    void SetSpeed(double factor);

    // Drains mpv's pending events and renders a new frame if there is one.
    std::vector<Notice> Poll();

    bool IsOpen() const { return _active; }
    bool IsLoaded() const { return _loaded; }
    bool IsPaused() const { return _paused; }
    bool IsSeeking() const { return _seeking; }
    bool IsAtEnd() const { return _atEnd; }
    bool IsLooping() const { return _looping; }
    // While a seek is in flight the time is its target, so a position slider does not jump back.
    double TimeSeconds() const { return _seeking ? _seekTarget : _time; }
    double DurationSeconds() const { return _duration; }
    double FramesPerSecond() const { return _fps; }
    int64_t FrameIndex() const;
    uint64_t RenderedFrames() const { return _renderedFrames; }

    std::shared_ptr<render::Texture> Frame() const { return _frame; }

  private:
    struct Impl;
    void HandleEvent(const void* event, std::vector<Notice>& out);
    void HandlePropertyReply(const void* event, std::vector<Notice>& out);
    void HandlePropertyChange(const void* event, std::vector<Notice>& out);
    // The file is at its end: noted once, with the time at the duration.
    void NoteEnd(std::vector<Notice>& out);
    void SetProperty(const char* name, const char* value);
    void Render(std::vector<Notice>& out);
    void RenderScratch();
    bool FrameIsDue() const;
    void ResetState();
    void IssueSeek();

    std::unique_ptr<Impl> _impl;
    std::string _initError;
    std::shared_ptr<render::Texture> _frame;
    std::vector<Notice> _queued;  // refusals found before mpv was asked, delivered by the next Poll
    int64_t _loadCount = 0;       // mpv numbers playlist entries 1, 2, … per instance
    int64_t _expectedEntry = 0;
    int64_t _seekCount = 0;
    int _pendingSeekReplies = 0;
    int _metaReplies = 0;  // facts asked for when the file opened, still to come
    bool _active = false;  // mpv is working on the entry we loaded last
    bool _fileLoaded = false;
    bool _loaded = false;  // open and its facts known
    bool _restartBeforeLoaded = false;
    bool _hasVideoTrack = true;
    bool _framePending = false;
    bool _idle = false;
    bool _videoConfigured = false;
    bool _firstFrameSent = false;
    bool _paused = true;
    bool _seeking = false;
    bool _deferredSeek = false;
    bool _atEnd = false;
    bool _looping = false;
    // Waiting on the stream: since when, and whether that was reported as a failure.
    bool _buffering = false;
    bool _stallReported = false;
    std::chrono::steady_clock::time_point _bufferingSince;
    double _networkTimeoutSeconds = 20.0;
    double _seekTarget = 0;
    double _time = 0;
    double _duration = 0;
    double _fps = 0;
    int64_t _containerWidth = 0;
    int64_t _containerHeight = 0;
    bool _displaySizeKnown = false;  // _videoWidth/_videoHeight were reported for this video
    int64_t _videoWidth = 0;
    int64_t _videoHeight = 0;
    uint64_t _renderedFrames = 0;
};

}  // namespace cueplay::media
