#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/media/MediaPlayer.h"

namespace cueplay::media {

class MpvCore;

// The media player on libmpv, rendering in software into its frame texture. Each player has its
// own mpv instance, so any number can play side by side (the video-choice row runs four or more).
// It polls mpv from the world's Poll stage; audio follows MediaBackend::AudioOutput at creation.
class MpvMediaPlayer final : public MediaPlayer {
  public:
    MpvMediaPlayer();
    MpvMediaPlayer(const MpvMediaPlayer& other);
    ~MpvMediaPlayer() override;

    bool IsInitialized() const override { return _core != nullptr; }
    void CloseVideo() override;
    bool HasVideo() const override { return _hasVideo; }
    void Play() override;
    void Pause() override;
    void Seek(double ms) override;
    double CurrentTimeMs() const override;
    double DurationMs() const override;
    bool IsPlaying() const override;
    bool IsSeeking() const override;
    bool IsFinished() const override;
    std::shared_ptr<render::Texture> FrameTexture() const override { return _frame; }

    // What the Poll stage runs each frame: reads mpv's events, renders, raises the player's events.
    void Poll();

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void DoOpen(const std::string& location, bool autoPlay) override;
    void ApplyAudio() override;
    void ApplyLooping() override;
    void ApplyRate() override;

  private:
    std::shared_ptr<render::Texture> _frame = std::make_shared<render::Texture>();
    std::unique_ptr<MpvCore> _core;
    std::vector<std::pair<MediaEventKind, MediaErrorCode>> _pending;
    uint64_t _generation = 0;  // bumped by every open and close, so stale notes are dropped
    int _stageId = 0;
    bool _hasVideo = false;
    bool _started = false;
};

}  // namespace cueplay::media
