#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/media/FrameSource.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace cueplay::media {

// A display surface: shows the current picture of the player it is bound to inside its object's
// rectangle, through the ui::Image on the same object (one is added, keeping the video's aspect,
// when the object has none). Several surfaces may share one player (only the active one is drawn)
// and each player may have its own (the video-choice row). The picture is the player's frame
// texture itself, so showing it costs no copy; the renderer uploads it whenever the player marks
// it changed.
class VideoSurface : public engine::Component {
  public:
    VideoSurface() = default;
    explicit VideoSurface(FrameSource* source) : _source(source) {}
    // A clone shows the same source through its own image and crop.
    VideoSurface(const VideoSurface& other)
        : engine::Component(other), _source(other._source), _image(other._image), _crop(other._crop) {}

    void SetSource(FrameSource* source) { _source = source; }
    FrameSource* Source() const { return _source.Get(); }

    // The part of the picture shown, as fractions of the frame (origin top-left); the whole frame
    // by default. A cropped layout shows a region of the video without scaling the frame itself.
    void SetCrop(engine::Rect crop) { _crop = crop; }
    engine::Rect Crop() const { return _crop; }

    // The texture to draw: the bound player's frame, or an empty texture while none is bound (or
    // the player is gone). Never null.
    std::shared_ptr<render::Texture> Texture() const;
    // Whether there is a picture to show (the player has rendered a frame).
    bool HasPicture() const;
    ui::Image* Image() const { return _image.Get(); }

  protected:
    void OnCreated() override;
    // Late, so that a source bound or a crop set in this frame's hooks is drawn in this frame.
    void OnLateFrame() override;

  private:
    void Present();

    engine::Handle<FrameSource> _source;
    engine::Handle<ui::Image> _image;
    engine::Rect _crop{0, 0, 1, 1};
    std::shared_ptr<render::Texture> _empty = std::make_shared<render::Texture>();
    std::shared_ptr<render::Sprite> _cropSprite;
};

}  // namespace cueplay::media
