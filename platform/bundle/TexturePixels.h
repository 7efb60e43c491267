#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace cueplay::bundle {

// All pixels of a texture as red, green, blue and alpha reals in 0..1, bottom row first and each
// row left to right: the order colour-map lookups index into.
struct TexturePixels {
    int Width = 0;
    int Height = 0;
    std::vector<engine::Color> Pixels;

    static TexturePixels Read(const render::Texture& texture);
};

}  // namespace cueplay::bundle
