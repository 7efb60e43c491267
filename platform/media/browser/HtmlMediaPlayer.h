#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/media/MediaPlayer.h"

namespace cueplay::media {

// The media player of the browser build: one HTML video element per player, kept off the page.
// The browser decodes; the renderer copies the element's current picture into its texture on the
// GPU whenever a new frame was presented, so no pixel passes through our memory. The element's
// events are queued by the page's script and raised from the world's Poll stage.
//
// A browser may refuse to start sound before the learner has interacted with the page; the player
// then plays muted and turns the sound on at the learner's first click or touch.
class HtmlMediaPlayer final : public MediaPlayer {
  public:
    HtmlMediaPlayer() = default;
    HtmlMediaPlayer(const HtmlMediaPlayer& other) : MediaPlayer(other) {}
    ~HtmlMediaPlayer() override;

    bool IsInitialized() const override { return _element != 0; }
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
    int _element = 0;
    int _stageId = 0;
    bool _hasVideo = false;
    bool _started = false;
    bool _firstFrame = false;
    double _framesSeen = 0;
    std::vector<std::pair<MediaEventKind, MediaErrorCode>> _pending;
};

}  // namespace cueplay::media
