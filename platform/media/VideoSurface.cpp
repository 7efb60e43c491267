#include "platform/media/VideoSurface.h"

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

}  // namespace cueplay::media
