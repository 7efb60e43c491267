/*
 * Binds a FrameSource's texture to the ui::Image on the same object. Present runs at creation and
 * again late in each frame, picking up changes of source, crop or frame size. A full crop hands
 * over the texture directly; a smaller one goes through a sprite that is kept and updated.
 */
#include "platform/media/VideoSurface.h"

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

namespace cueplay::media {

std::shared_ptr<render::Texture> VideoSurface::Texture() const {
    if (FrameSource* source = _source.Get()) {
        if (auto frame = source->FrameTexture())
            return frame;
    }
    return _empty;
}

bool VideoSurface::HasPicture() const {
    auto texture = Texture();
    return texture->Width() > 0 && texture->Height() > 0;
}

void VideoSurface::OnCreated() {
    if (!_image) {
        ui::Image* image = GetComponent<ui::Image>();
        if (!image) {
            image = GetObject()->AddComponent<ui::Image>();
            image->SetPreserveAspect(true);
            image->SetRaycastTarget(false);
        }
        _image = image;
    }
    Present();
}

void VideoSurface::OnLateFrame() {
    Present();
}

void VideoSurface::Present() {
    ui::Image* image = _image.Get();
    if (!image)
        return;
    auto texture = Texture();
    bool whole = _crop.x <= 0 && _crop.y <= 0 && _crop.width >= 1 && _crop.height >= 1;
    if (whole) {
        // Drops the sprite left by an earlier crop before the plain texture is shown.
        image->SetSprite(nullptr);
        if (image->Texture() != texture)
            image->SetTexture(texture);
        return;
    }
    // The crop is kept in fractions and turned into pixels here, as the frame's size follows the
    // video that is open.
    if (!_cropSprite)
        _cropSprite = std::make_shared<render::Sprite>();
    float w = static_cast<float>(texture->Width());
    float h = static_cast<float>(texture->Height());
    _cropSprite->texture = texture;
    // For a 1920 × 1080 frame, a crop of {0.5, 0, 0.5, 1} gives {960, 0, 960, 1080}, the right
    // half.
    _cropSprite->rect = {_crop.x * w, _crop.y * h, _crop.width * w, _crop.height * h};
    if (image->Sprite() != _cropSprite)
        image->SetSprite(_cropSprite);
}

}  // namespace cueplay::media
