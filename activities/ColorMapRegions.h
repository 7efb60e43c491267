#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::activities {

// Where each colour of a colour map lies on the lesson's band, read exactly as a click is judged
// (InteractiveActivity::GetColorAtXMLPos): what the keyboard needs to offer a region without a
// pointer, and to put a carried item where its drop will be judged on the right colour.
// Coordinates are XML units (854 x 480, origin top-left, y down), one cell per unit.
class ColorMapRegions {
  public:
    static constexpr int WIDTH = 854;
    static constexpr int HEIGHT = 480;

    // `rgba` as the map's texture holds it: 8 bits a channel, top row first.
    ColorMapRegions(const uint8_t* rgba, int width, int height);

    struct Region {
        // The cells of the colour inside the area asked about: their bounding box (x, y top-left)…
        engine::Rect bounds;
        // …and the middle of the cell deepest inside them (the farthest from any other colour).
        engine::Vec2 inside;
        int cells = 0;
    };
    // The region painted `color` ("0xRRGGBB", as lessons write it) within `area`, or none.
    std::optional<Region> Find(const std::string& color, const engine::Rect& area) const;
    // The middle of the cell of `color` nearest to `xml` within `area`: `xml` itself when it has
    // that colour.
    std::optional<engine::Vec2> PointNear(const std::string& color, engine::Vec2 xml,
                                          const engine::Rect& area) const;

    // 0xRRGGBB from a lesson's colour text (trimmed, either letter case), or none.
    static std::optional<uint32_t> ParseColor(const std::string& text);
    uint32_t At(int x, int y) const {
        return _cells[static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)];
    }

  private:
    struct Span {
        int x0, y0, x1, y1;  // cells [x0, x1) x [y0, y1)
    };
    static std::optional<Span> Clip(const engine::Rect& area);

    std::vector<uint32_t> _cells;
};

}  // namespace cueplay::activities
