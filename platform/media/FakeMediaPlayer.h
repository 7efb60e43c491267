#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "platform/media/MediaPlayer.h"

namespace cueplay::media {

// A scripted media player for tests of the controllers above it. It plays nothing: its position
// moves only when the test advances its clock, and it reports events from the poll stage like the
// real player, in an order the script chooses. Every control call is recorded in Calls().
class FakeMediaPlayer final : public MediaPlayer {
  public:
    struct Script {
        double durationMs = 10000;
        // Order of the two load events of a playing video (a paused one gets only the first frame).
        bool firstFrameBeforeStarted = false;
        // Report the load events by themselves; when false the test calls CompleteOpen().
        bool autoCompleteOpen = true;
        // An Error with this code instead of the load events.
        MediaErrorCode openError = MediaErrorCode::None;
        // Clock time a seek takes before FinishedSeeking; 0 finishes at the next poll.
        double seekLatencyMs = 0;
    };

    FakeMediaPlayer() = default;
    // A clone (a cloned template) has the same script and settings and nothing else.
    FakeMediaPlayer(const FakeMediaPlayer& other)
        : MediaPlayer(other), _script(other._script), _initialized(other._initialized) {}

    Script& GetScript() { return _script; }
    void SetInitialized(bool initialized) { _initialized = initialized; }

    // The test's clock: moves the position while playing, by `ms` times the playback rate (wrapping
    // when looping, stopping at the end otherwise), and lets pending seeks come due.
    void AdvanceMs(double ms);
    // Reports the load events now (for a script with autoCompleteOpen false).
    void CompleteOpen();
    // Queues any event for the next poll.
    void Emit(MediaEventKind kind, MediaErrorCode code = MediaErrorCode::None);
    // What the poll stage does each frame; a test without a frame loop may call it directly.
    void DeliverEvents();

    const std::vector<std::string>& Calls() const { return _calls; }
    void ClearCalls() { _calls.clear(); }
    const std::string& OpenedLocation() const { return _location; }
    bool OpenedWithAutoPlay() const { return _autoPlay; }

    bool IsInitialized() const override { return _initialized; }
    void CloseVideo() override;
    bool HasVideo() const override { return _hasVideo; }
    void Play() override;
    void Pause() override;
    void Seek(double ms) override;
    double CurrentTimeMs() const override { return _seeking ? _seekTargetMs : _positionMs; }
    double DurationMs() const override { return _loaded ? _script.durationMs : 0; }
    bool IsPlaying() const override { return _hasVideo && _playing; }
    bool IsSeeking() const override { return _seeking; }
    bool IsFinished() const override { return _hasVideo && _finished; }
    std::shared_ptr<render::Texture> FrameTexture() const override { return _frame; }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void DoOpen(const std::string& location, bool autoPlay) override;

  private:
    void Record(std::string call) { _calls.push_back(std::move(call)); }

    Script _script;
    std::shared_ptr<render::Texture> _frame = std::make_shared<render::Texture>();
    std::deque<std::pair<MediaEventKind, MediaErrorCode>> _queue;
    std::vector<std::string> _calls;
    std::string _location;
    int _stageId = 0;
    double _clockMs = 0;
    double _positionMs = 0;
    double _seekTargetMs = 0;
    double _seekDueMs = 0;
    bool _initialized = true;
    bool _hasVideo = false;
    bool _loaded = false;
    bool _autoPlay = false;
    bool _playing = false;
    bool _started = false;
    bool _seeking = false;
    bool _finished = false;
};

}  // namespace cueplay::media
