#pragma once

#include <memory>

#include "platform/engine/Component.h"
#include "platform/render/Texture.h"

namespace cueplay::media {

// A component that produces video pictures: the media player and the built-in video player. Display
// surfaces show whichever frame source they are bound to.
class FrameSource : public engine::Component {
  public:
    // The picture shown now. The texture object stays the same for the source's whole life (a video
    // of another size resizes it), so a surface can hold on to it; it is 0 × 0 until a first frame.
    virtual std::shared_ptr<render::Texture> FrameTexture() const = 0;
};

}  // namespace cueplay::media
