#pragma once

#include <memory>
#include <vector>

#include "platform/media/VideoPlayer.h"

namespace cueplay::media {

class MpvCore;

// The built-in video player on the same libmpv engine as MpvMediaPlayer.
class MpvVideoPlayer final : public VideoPlayer {
  public:
    MpvVideoPlayer();
    MpvVideoPlayer(const MpvVideoPlayer& other);
    ~MpvVideoPlayer() override;

    void Prepare() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool IsPrepared() const override { return _prepared; }
    bool IsPlaying() const override;
    double Time() const override;
    void SetTime(double seconds) override;
    double Length() const override;
    int64_t Frame() const override;
    std::shared_ptr<render::Texture> FrameTexture() const override { return _frame; }

    void Poll();

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void ApplyLooping() override;
    void ApplyAudio() override;

  private:
    bool Open(bool paused);

    std::shared_ptr<render::Texture> _frame = std::make_shared<render::Texture>();
    std::unique_ptr<MpvCore> _core;
    int _stageId = 0;
    uint64_t _generation = 0;
    bool _opening = false;   // asked mpv for the URL, not prepared yet
    bool _prepared = false;  // open with a first picture
    bool _startPending = false;
    std::vector<std::string> _errors;
};

}  // namespace cueplay::media
