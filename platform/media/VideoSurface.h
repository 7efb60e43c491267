#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/media/FrameSource.h"
#include "platform/render/Texture.h"

namespace cueplay::media {

// A display surface: shows the current picture of the player it is bound to inside its object's
// rectangle. Several surfaces may share one player (only the active one is drawn) and each player
// may have its own (the video-choice row). The picture is the player's frame texture itself, so
// showing it costs no copy; the renderer uploads it whenever the player marks it changed.
class VideoSurface : public engine::Component {
  public:
    VideoSurface() = default;
    explicit VideoSurface(FrameSource* source) : _source(source) {}

    void SetSource(FrameSource* source) { _source = source; }
    FrameSource* Source() const { return _source.Get(); }

    // The texture to draw: the bound player's frame, or an empty texture while none is bound (or
    // the player is gone). Never null.
    std::shared_ptr<render::Texture> Texture() const;
    // Whether there is a picture to show (the player has rendered a frame).
    bool HasPicture() const;

  private:
    engine::Handle<FrameSource> _source;
    std::shared_ptr<render::Texture> _empty = std::make_shared<render::Texture>();
};

}  // namespace cueplay::media
