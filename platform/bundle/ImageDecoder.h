#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Texture.h"

namespace cueplay::bundle {

// PNG and JPEG bytes to an RGBA texture (rows top first, as render::Texture keeps them). Other
// formats are refused: bundles carry only these two, and every extra decoder is attack surface.
class ImageDecoder {
  public:
    static std::shared_ptr<render::Texture> Decode(std::string_view bytes, const std::string& name,
                                                   std::string& error);
};

}  // namespace cueplay::bundle
