/*
 * Simulates a prepare-then-play video player whose queued callbacks run from the poll stage.
 * Play() on an unprepared player starts the opening and remembers the wish to play, which
 * CompletePrepare() then honours. Each poll advances time if the script follows the world clock,
 * lands a due seek, runs the queued callbacks and last reports a changed picture.
 */
#include "platform/media/FakeVideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace cueplay::media {

void FakeVideoPlayer::OnCreated() {
    _stageId = GetWorld().AddStage(engine::FrameStage::Poll, [this] { DeliverEvents(); });
}

void FakeVideoPlayer::OnDestroyed() {
    if (_stageId)
        GetWorld().RemoveStage(_stageId);
    _stageId = 0;
}

void FakeVideoPlayer::Open(bool play) {
    // A later Prepare() does not cancel a start asked for during the opening, and a second call
    // queues no second prepare.
    _startPending = _startPending || play;
    if (_opening)
        return;
    _opening = true;
    uint64_t generation = _generation;
    if (!_script.openError.empty()) {
        std::string message = _script.openError;
        Queue([this, generation, message] {
            if (generation != _generation)
                return;
            _opening = false;
            _startPending = false;
            OnErrorReceived.Invoke(*this, message);
        });
    } else if (_script.autoCompletePrepare) {
        Queue([this, generation] {
            if (generation == _generation)
                CompletePrepare();
        });
    }
}

void FakeVideoPlayer::CompletePrepare() {
    if (_prepared || !_opening)
        return;
    _opening = false;
    _prepared = true;
    _time = 0.0;
    _atEnd = false;
    _frame->Resize(16, 9);
    _lastReportedFrame = -1;
    // Opened to play, it is playing by the time it reports the first picture, as the real one is.
    bool start = _startPending;
    _startPending = false;
    _playing = _playing || start;
    OnPrepareCompleted.Invoke(*this);
    // _playing is read again because a handler of OnPrepareCompleted may have called Pause() or
    // Stop().
    if (start && _playing)
        OnStarted.Invoke(*this);
}

void FakeVideoPlayer::Fail(const std::string& message) {
    uint64_t generation = _generation;
    Queue([this, generation, message] {
        if (generation != _generation)
            return;
        _playing = false;
        OnErrorReceived.Invoke(*this, message);
    });
}

void FakeVideoPlayer::Prepare() {
    Record("Prepare");
    if (!_prepared)
        Open(false);
}

void FakeVideoPlayer::Play() {
    Record("Play");
    if (!_prepared) {
        Open(true);
        return;
    }
    if (_atEnd) {
        _atEnd = false;
        _time = 0.0;
    }
    _playing = true;
    uint64_t generation = _generation;
    Queue([this, generation] {
        if (generation == _generation && _playing)
            OnStarted.Invoke(*this);
    });
}

void FakeVideoPlayer::Pause() {
    Record("Pause");
    _playing = false;
}

void FakeVideoPlayer::Stop() {
    Record("Stop");
    // Clearing the queue is not enough when a handler calls Stop() during delivery: the rest of
    // that batch is already in a local deque. Those callbacks compare their captured generation
    // with this one and do nothing.
    ++_generation;
    _queue.clear();
    _opening = _prepared = _playing = _atEnd = _startPending = _seeking = false;
    _time = 0.0;
    _lastReportedFrame = -1;
}

void FakeVideoPlayer::SetTime(double seconds) {
    Record("SetTime " + std::to_string(seconds));
    if (!_prepared)
        return;
    _seeking = true;
    _seekTarget = std::clamp(seconds, 0.0, _script.lengthSeconds);
    _seekRemaining = _script.seekLatencySeconds;
}

// Rounds down to the picture on show: at 25 frames per second, 0.5 seconds gives 12.5 and so frame
// 12. Unprepared gives -1.
int64_t FakeVideoPlayer::Frame() const {
    return _prepared ? static_cast<int64_t>(std::floor(_time * _script.framesPerSecond)) : -1;
}

void FakeVideoPlayer::Advance(double seconds) {
    // Counts down while paused too, so a seek does not need playback to finish.
    if (_seeking)
        _seekRemaining -= seconds;
    if (!_prepared || !_playing || _atEnd)
        return;
    _time += seconds;
    if (_time >= _script.lengthSeconds) {
        if (IsLooping()) {
            _time = std::fmod(_time, _script.lengthSeconds);
        } else {
            _time = _script.lengthSeconds;
            _atEnd = true;
        }
    }
}

void FakeVideoPlayer::DeliverEvents() {
    if (_script.followWorldClock)
        Advance(engine::Time::UnscaledDeltaTime());
    if (_seeking && _seekRemaining <= 0) {
        _seeking = false;
        _time = _seekTarget;
        _atEnd = _time >= _script.lengthSeconds && !IsLooping();
        OnSeekCompleted.Invoke(*this);
    }
    // Events queued by a handler wait for the next poll, as a real player's would.
    std::deque<std::function<void()>> due;
    due.swap(_queue);
    for (auto& event : due)
        event();
    // One report per poll at most, even when time skipped several frames: going from 0 to 0.5
    // seconds at 25 per second reports only frame 12. The -1 set on prepare lets frame 0 count as
    // new.
    if (SendFrameReadyEvents() && _prepared && Frame() != _lastReportedFrame) {
        _lastReportedFrame = Frame();
        OnFrameReady.Invoke(*this, _lastReportedFrame);
    }
}

}  // namespace cueplay::media
