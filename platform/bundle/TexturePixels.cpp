/*
 * Converts a texture's four-byte pixels to reals and flips the rows: Data() is walked from row
 * Height - 1 down to row 0, so the last stored row lands at index 0.
 */
#include "platform/bundle/TexturePixels.h"

namespace cueplay::bundle {

TexturePixels TexturePixels::Read(const render::Texture& texture) {
    TexturePixels out;
    out.Width = texture.Width();
    out.Height = texture.Height();
    out.Pixels.reserve(static_cast<size_t>(out.Width) * out.Height);
    const uint8_t* data = texture.Data();
    for (int y = out.Height - 1; y >= 0; --y) {
        const uint8_t* row = data + static_cast<size_t>(y) * out.Width * 4;
        for (int x = 0; x < out.Width; ++x, row += 4)
            out.Pixels.push_back(engine::Color::Rgba8(row[0], row[1], row[2], row[3]));
    }
    return out;
}

}  // namespace cueplay::bundle
