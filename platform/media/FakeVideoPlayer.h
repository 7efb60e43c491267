#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/media/VideoPlayer.h"

namespace cueplay::media {

// A scripted built-in video player for tests of the presenters above it. It decodes nothing: while
// playing, its time moves with the world's unscaled frame time (or only through Advance() when the
// script says so), and it reports its events from the poll stage like the real player. Every
// control call is recorded in Calls().
class FakeVideoPlayer final : public VideoPlayer {
  public:
    struct Script {
        double lengthSeconds = 10.0;
        double framesPerSecond = 25.0;
        // Prepare completes at the next poll by itself; when false the test calls CompletePrepare().
        bool autoCompletePrepare = true;
        // An error with this message instead of preparing; empty prepares.
        std::string openError;
        // Seconds of playing time a seek takes before it completes; 0 completes at the next poll.
        double seekLatencySeconds = 0.0;
        // Time moves with the world's frames while playing; false leaves it to Advance().
        bool followWorldClock = true;
    };

    FakeVideoPlayer() = default;
    // A clone (a cloned template) has the same script and nothing else.
    FakeVideoPlayer(const FakeVideoPlayer& other) : VideoPlayer(other), _script(other._script) {}

    Script& GetScript() { return _script; }
    // Moves the time while playing (stopping at the end, or wrapping when looping) and lets a pending
    // seek come due.
    void Advance(double seconds);
    void CompletePrepare();
    // Reports an error now, as a stream that breaks off does.
    void Fail(const std::string& message);
    // What the poll stage does each frame.
    void DeliverEvents();

    const std::vector<std::string>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }

    void Prepare() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPrepared() const override { return _prepared; }
    bool IsPlaying() const override { return _prepared && _playing && !_atEnd; }
    double Time() const override { return _prepared ? _time : 0.0; }
    void SetTime(double seconds) override;
    double Length() const override { return _prepared ? _script.lengthSeconds : 0.0; }
    int64_t Frame() const override;
    std::shared_ptr<render::Texture> FrameTexture() const override { return _frame; }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;

  private:
    void Open(bool play);
    void Queue(std::function<void()> event) { _queue.push_back(std::move(event)); }
    void Record(std::string call) { _calls.push_back(std::move(call)); }

    Script _script;
    std::shared_ptr<render::Texture> _frame = std::make_shared<render::Texture>();
    std::deque<std::function<void()>> _queue;
    std::vector<std::string> _calls;
    int _stageId = 0;
    uint64_t _generation = 0;
    bool _opening = false;
    bool _prepared = false;
    bool _playing = false;
    bool _atEnd = false;
    bool _startPending = false;
    double _time = 0.0;
    bool _seeking = false;
    double _seekTarget = 0.0;
    double _seekRemaining = 0.0;
    int64_t _lastReportedFrame = -1;
};

}  // namespace cueplay::media
