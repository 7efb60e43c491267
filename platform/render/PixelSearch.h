#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/Math.h"
#include "platform/render/Texture.h"

namespace cueplay::render {

// Where a colour shows in a drawn frame. Points are screen pixels: origin bottom-left, y up, at
// pixel centres.
struct ColorRegion {
    // The point of the region deepest inside it (farthest from its edge): where a learner who
    // means that part clicks.
    engine::Vec2 centre;
    // The region's bounding box.
    engine::Rect bounds;
    int pixels = 0;
};

// Looks at a frame as the learner sees it: a frame is RGBA, top row first, as a renderer captures it.
class PixelSearch {
  public:
    // The pixel under a screen point, as 0xRRGGBB; none outside the frame.
    static std::optional<uint32_t> RgbAt(const Texture& frame, engine::Vec2 screenPoint);
    // Whether two colours (0xRRGGBB) differ by at most `tolerance` (0..255) in every channel.
    static bool Near(uint32_t a, uint32_t b, int tolerance);
    // The largest area of touching pixels (edge neighbours) within `tolerance` of `rgb`, or none.
    static std::optional<ColorRegion> LargestRegion(const Texture& frame, uint32_t rgb, int tolerance);
};

}  // namespace cueplay::render
