/*
 * Simulates a media player as a state machine whose events go into a queue and reach listeners
 * only when the poll stage delivers them. Opening resets the playback state and, when the script
 * allows, completes the load at once, leaving its events queued. AdvanceMs() moves the clock and
 * the position, while DeliverEvents() lands a due seek and then raises what was queued.
 */
#include "platform/media/FakeMediaPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/World.h"

namespace cueplay::media {
namespace {

std::string Ms(double ms) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", ms);
    return buffer;
}

}  // namespace

void FakeMediaPlayer::OnCreated() {
    _stageId = GetWorld().AddStage(engine::FrameStage::Poll, [this] { DeliverEvents(); });
}

void FakeMediaPlayer::OnDestroyed() {
    if (_stageId)
        GetWorld().RemoveStage(_stageId);
    _stageId = 0;
}

void FakeMediaPlayer::DoOpen(const std::string& location, bool autoPlay) {
    Record("Open " + location + (autoPlay ? " autoplay" : " paused"));
    // Tested before the flags are reset, so a replaced video's Closing is queued ahead of the new
    // video's events.
    if (_hasVideo)
        Emit(MediaEventKind::Closing);
    _location = location;
    _autoPlay = autoPlay;
    _hasVideo = true;
    _loaded = false;
    _playing = autoPlay;
    _started = false;
    _seeking = false;
    _finished = false;
    _positionMs = 0;
    if (_script.openError != MediaErrorCode::None) {
        _hasVideo = false;
        _playing = false;
        Emit(MediaEventKind::Error, _script.openError);
        return;
    }
    if (_script.autoCompleteOpen)
        CompleteOpen();
}

void FakeMediaPlayer::CompleteOpen() {
    if (!_hasVideo || _loaded)
        return;
    _loaded = true;
    _frame->Resize(16, 9);
    std::fill(_frame->MutableData(), _frame->MutableData() + _frame->ByteSize(), uint8_t{255});
    Emit(MediaEventKind::MetaDataReady);
    if (!_playing) {
        Emit(MediaEventKind::FirstFrameReady);
        return;
    }
    _started = true;
    if (_script.firstFrameBeforeStarted) {
        Emit(MediaEventKind::FirstFrameReady);
        Emit(MediaEventKind::Started);
    } else {
        Emit(MediaEventKind::Started);
        Emit(MediaEventKind::FirstFrameReady);
    }
}

void FakeMediaPlayer::CloseVideo() {
    Record("Close");
    if (!_hasVideo)
        return;
    _hasVideo = _loaded = _playing = _started = _seeking = _finished = false;
    _positionMs = 0;
    Emit(MediaEventKind::Closing);
}

void FakeMediaPlayer::Play() {
    Record("Play");
    if (!_hasVideo)
        return;
    if (_finished) {
        _finished = false;
        _positionMs = 0;
    }
    _playing = true;
    // Queues Started once per open. Before the load completes only _playing is set, and
    // CompleteOpen() then queues the event.
    if (_loaded && !_started) {
        _started = true;
        Emit(MediaEventKind::Started);
    }
}

void FakeMediaPlayer::Pause() {
    Record("Pause");
    _playing = false;
}

void FakeMediaPlayer::Seek(double ms) {
    Record("Seek " + Ms(ms));
    if (!_hasVideo)
        return;
    _seeking = true;
    _finished = false;
    _seekTargetMs = std::clamp(ms, 0.0, _script.durationMs);
    _seekDueMs = _clockMs + _script.seekLatencyMs;
}

void FakeMediaPlayer::AdvanceMs(double ms) {
    // The clock runs even while paused, because a seek comes due by clock time: sought at 500 with
    // a latency of 200, it lands at the first poll from 700 on.
    _clockMs += ms;
    if (!_hasVideo || !_loaded || !_playing || _seeking)
        return;
    _positionMs += ms * PlaybackRate();
    if (_positionMs < _script.durationMs)
        return;
    // A step past the end keeps its remainder: with a duration of 10000, 9500 plus 1000 at rate 1
    // wraps to 500. A zero duration has no remainder to take, so it finishes instead.
    if (IsLooping() && _script.durationMs > 0) {
        _positionMs = std::fmod(_positionMs, _script.durationMs);
        return;
    }
    _positionMs = _script.durationMs;
    _playing = false;
    _finished = true;
    Emit(MediaEventKind::FinishedPlaying);
}

void FakeMediaPlayer::Emit(MediaEventKind kind, MediaErrorCode code) {
    _queue.push_back({kind, code});
}

void FakeMediaPlayer::DeliverEvents() {
    // Runs before the batch is taken, so FinishedSeeking goes out in this same poll, behind events
    // queued earlier.
    if (_seeking && _clockMs >= _seekDueMs) {
        _seeking = false;
        _positionMs = _seekTargetMs;
        Emit(MediaEventKind::FinishedSeeking);
    }
    // Events a listener queues while these are delivered wait for the next poll.
    auto batch = std::move(_queue);
    _queue.clear();
    for (auto& [kind, code] : batch)
        Raise(kind, code);
}

}  // namespace cueplay::media
