/*
 * Runs the prepare, play and stop model on one MpvCore. A video is idle, opening or prepared: Open
 * moves it to opening, the first frame to prepared, and Stop or a failure back to idle. Poll reads
 * the core's notes, moves the state on and raises the events. A start is only a request until Poll
 * finds the picture ready and playback running.
 */
#include "platform/media/MpvVideoPlayer.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MpvCore.h"

namespace cueplay::media {

MpvVideoPlayer::MpvVideoPlayer() = default;

MpvVideoPlayer::MpvVideoPlayer(const MpvVideoPlayer& other) : VideoPlayer(other) {}

MpvVideoPlayer::~MpvVideoPlayer() = default;

void MpvVideoPlayer::OnCreated() {
    _core = MpvCore::ForPlayer("Video player", _frame);
    ApplyAudio();
    ApplyLooping();
    _stageId = GetWorld().AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

void MpvVideoPlayer::OnDestroyed() {
    if (_stageId)
        GetWorld().RemoveStage(_stageId);
    _stageId = 0;
    _core.reset();
}

// Returns false without a core or a usable URL, which leaves the state as it was. The URL error is
// queued for Poll, so listeners are not called from inside Prepare or Play.
bool MpvVideoPlayer::Open(bool paused) {
    if (!_core)
        return false;
    if (Source() != VideoSource::Url || Url().empty()) {
        _errors.push_back("no video URL set");
        return false;
    }
    // Notes already taken from the core for the previous video stop counting from here.
    ++_generation;
    _opening = true;
    _prepared = false;
    _core->Load(Url(), paused);
    return true;
}

void MpvVideoPlayer::Prepare() {
    if (!_opening && !_prepared)
        Open(true);
}

void MpvVideoPlayer::Play() {
    if (!_core)
        return;
    // An idle player opens unpaused. One that is opening or prepared is only unpaused, so Play
    // after Prepare does not load the URL twice.
    if (!_opening && !_prepared) {
        if (!Open(false))
            return;
    } else {
        if (_core->IsAtEnd() && !IsLooping())
            _core->Seek(0);
        _core->SetPaused(false);
    }
    _startPending = true;
}

void MpvVideoPlayer::Pause() {
    if (_core && (_opening || _prepared))
        _core->SetPaused(true);
    // Withdraws a start not yet announced, so OnStarted does not follow a Play that was paused
    // first.
    _startPending = false;
}

void MpvVideoPlayer::Stop() {
    if (!_core || (!_opening && !_prepared))
        return;
    ++_generation;
    _opening = false;
    _prepared = false;
    _startPending = false;
    _core->Stop();
}

bool MpvVideoPlayer::IsPlaying() const {
    return _core && (_opening || _prepared) && !_core->IsPaused() && !_core->IsAtEnd();
}

double MpvVideoPlayer::Time() const {
    // Reads 0 while opening, although SetTime already passes seeks on in that state.
    return _core && _prepared ? _core->TimeSeconds() : 0.0;
}

void MpvVideoPlayer::SetTime(double seconds) {
    if (_core && (_opening || _prepared))
        _core->Seek(seconds);
}

double MpvVideoPlayer::Length() const {
    return _core && _prepared ? _core->DurationSeconds() : 0.0;
}

int64_t MpvVideoPlayer::Frame() const {
    return _core && _prepared ? _core->FrameIndex() : -1;
}

void MpvVideoPlayer::ApplyLooping() {
    if (_core)
        _core->SetLooping(IsLooping());
}

void MpvVideoPlayer::ApplyAudio() {
    // Track 0 alone reaches the core, scaled to percent: 0.25 becomes 25, and a track with no
    // volume set gives 100.
    if (_core)
        _core->SetVolume(GetDirectAudioVolume(0) * 100.0);
}

void MpvVideoPlayer::Poll() {
    if (!_core)
        return;
    uint64_t generation = _generation;
    auto errors = std::move(_errors);
    _errors.clear();
    auto notices = _core->Poll();
    for (auto& message : errors)
        OnErrorReceived.Invoke(*this, message);
    for (auto& notice : notices) {
        if (_generation != generation)
            break;
        switch (notice.note) {
            case MpvCore::Note::FirstFrame:
                // The state changes before the event, so a listener can call Play() here and take
                // the unpause path instead of opening again.
                _opening = false;
                _prepared = true;
                OnPrepareCompleted.Invoke(*this);
                break;
            case MpvCore::Note::NewFrame:
                if (SendFrameReadyEvents())
                    OnFrameReady.Invoke(*this, _core->FrameIndex());
                break;
            case MpvCore::Note::SeekDone:
                OnSeekCompleted.Invoke(*this);
                break;
            case MpvCore::Note::Failed:
                engine::Log::Warning("Video player: cannot play " + Url() + ": " + notice.message);
                _opening = false;
                _prepared = false;
                _startPending = false;
                OnErrorReceived.Invoke(*this, notice.message);
                break;
            default:
                break;
        }
    }
    // Started waits until the picture is there and playback really runs.
    if (_generation == generation && _startPending && _prepared && !_core->IsPaused() && _core->IsLoaded()) {
        _startPending = false;
        OnStarted.Invoke(*this);
    }
}

}  // namespace cueplay::media
