/*
 * Drives one MpvCore and turns its notes into the player's events. Open and close calls act on the
 * core at once but queue their own events, which Poll raises before the notes it has read from the
 * core. The generation counter ties notes to the video they came from. OnCreated must run first:
 * until then there is no core, and calls do nothing or return zero or false.
 */
#include "platform/media/MpvMediaPlayer.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MpvCore.h"

namespace cueplay::media {

MpvMediaPlayer::MpvMediaPlayer() = default;

// Only the base settings are copied. The clone starts with its own frame texture and no core, open
// video or queued events; its OnCreated builds the core.
MpvMediaPlayer::MpvMediaPlayer(const MpvMediaPlayer& other) : MediaPlayer(other) {}

MpvMediaPlayer::~MpvMediaPlayer() = default;

void MpvMediaPlayer::OnCreated() {
    _core = MpvCore::ForPlayer("Media player", _frame);
    ApplyAudio();
    ApplyLooping();
    ApplyRate();
    _stageId = GetWorld().AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

void MpvMediaPlayer::OnDestroyed() {
    // The stage callback holds a bare this pointer, so it must be removed while the player still
    // exists. Id 0 means no stage is registered.
    if (_stageId)
        GetWorld().RemoveStage(_stageId);
    _stageId = 0;
    _core.reset();
}

void MpvMediaPlayer::DoOpen(const std::string& location, bool autoPlay) {
    if (!_core)
        return;
    if (_hasVideo)
        _pending.push_back({MediaEventKind::Closing, MediaErrorCode::None});
    ++_generation;
    _hasVideo = true;
    _started = false;
    _core->Load(location, !autoPlay);
}

void MpvMediaPlayer::CloseVideo() {
    if (!_core || !_hasVideo)
        return;
    ++_generation;
    _hasVideo = false;
    _started = false;
    _core->Stop();
    _pending.push_back({MediaEventKind::Closing, MediaErrorCode::None});
}

void MpvMediaPlayer::Play() {
    if (!_core || !_hasVideo)
        return;
    // Without the rewind, unpausing at the end would leave nothing to play.
    if (_core->IsAtEnd() && !IsLooping())
        _core->Seek(0);
    _core->SetPaused(false);
    // A video opened paused has its Restarted note skipped by Poll, so Started has to be queued
    // here. _started keeps it to once per open.
    if (_core->IsLoaded() && !_started) {
        _started = true;
        _pending.push_back({MediaEventKind::Started, MediaErrorCode::None});
    }
}

void MpvMediaPlayer::Pause() {
    if (_core && _hasVideo)
        _core->SetPaused(true);
}

void MpvMediaPlayer::Seek(double ms) {
    if (_core && _hasVideo)
        _core->Seek(ms / 1000.0);
}

double MpvMediaPlayer::CurrentTimeMs() const {
    return _core && _hasVideo ? _core->TimeSeconds() * 1000.0 : 0.0;
}

double MpvMediaPlayer::DurationMs() const {
    return _core && _hasVideo ? _core->DurationSeconds() * 1000.0 : 0.0;
}

bool MpvMediaPlayer::IsPlaying() const {
    return _core && _hasVideo && _core->IsOpen() && !_core->IsPaused() && !_core->IsAtEnd();
}

bool MpvMediaPlayer::IsSeeking() const {
    return _core && _hasVideo && _core->IsSeeking();
}

bool MpvMediaPlayer::IsFinished() const {
    return _core && _hasVideo && _core->IsAtEnd() && !IsLooping();
}

void MpvMediaPlayer::ApplyAudio() {
    if (!_core)
        return;
    _core->SetVolume(Volume() * 100.0);
    _core->SetMuted(IsMuted());
}

void MpvMediaPlayer::ApplyLooping() {
    if (_core)
        _core->SetLooping(IsLooping());
}

void MpvMediaPlayer::ApplyRate() {
    if (_core)
        _core->SetSpeed(PlaybackRate());
}

void MpvMediaPlayer::Poll() {
    if (!_core)
        return;
    // Taken before any listener runs, so an open or close made while the queued events are raised
    // also drops the notes below.
    uint64_t generation = _generation;
    // The list is emptied first because listeners may queue more events; those wait for the next
    // Poll.
    auto pending = std::move(_pending);
    _pending.clear();
    auto notices = _core->Poll();
    for (auto& [kind, code] : pending)
        Raise(kind, code);
    // A listener that opens or closes a video makes the rest of this batch stale.
    for (auto& notice : notices) {
        if (_generation != generation)
            break;
        switch (notice.note) {
            case MpvCore::Note::Loaded:
                Raise(MediaEventKind::MetaDataReady);
                break;
            case MpvCore::Note::Restarted:
                if (!_started && !_core->IsPaused()) {
                    _started = true;
                    Raise(MediaEventKind::Started);
                }
                break;
            case MpvCore::Note::FirstFrame:
                Raise(MediaEventKind::FirstFrameReady);
                break;
            case MpvCore::Note::NewFrame:
                break;
            case MpvCore::Note::SeekDone:
                Raise(MediaEventKind::FinishedSeeking);
                break;
            case MpvCore::Note::EndReached:
                if (!IsLooping())
                    Raise(MediaEventKind::FinishedPlaying);
                break;
            case MpvCore::Note::Failed:
                engine::Log::Warning("Media player: cannot play " + VideoPath() + ": " + notice.message);
                // Cleared before raising, so listeners to the error already see no open video.
                _hasVideo = false;
                Raise(MediaEventKind::Error, notice.code);
                break;
        }
    }
}

}  // namespace cueplay::media
