/*
 * Turns a colour map into a fixed grid of colours, one per lesson unit, and answers where a colour
 * lies in it. The constructor samples the picture once; after that the queries only read the grid,
 * so the pixels need not outlive the constructor. Both queries first parse the colour text and
 * clip the area to the grid, and give nothing when either fails. Cells that were never painted
 * hold 0, so asking for "0x000000" finds them along with the black ones.
 */
#include "activities/ColorMapRegions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace cueplay::activities {

ColorMapRegions::ColorMapRegions(const uint8_t* rgba, int width, int height)
    : _cells(static_cast<size_t>(WIDTH) * HEIGHT, 0) {
    const int64_t size = static_cast<int64_t>(width) * height;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // The lookup of a click: row H - y from the bottom, x unchecked against the width, a
            // cell outside the pixels or transparent reads black.
            int64_t index = x + (static_cast<int64_t>(height) - y) * width;
            // For y = 0 the index is at least height * width, so the top row of the grid stays
            // black, and y = 1 reads the picture's first row. An x past the width runs on into the
            // neighbouring row instead of being cut off. An empty picture has size 0, so every
            // cell is skipped here before the division by width.
            if (index < 0 || index >= size)
                continue;
            int64_t row = height - 1 - index / width;
            const uint8_t* pixel = rgba + (row * width + index % width) * 4;
            if (pixel[3] == 0)
                continue;
            _cells[static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)] =
                static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
        }
    }
}

std::optional<uint32_t> ColorMapRegions::ParseColor(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n\v\f");
    size_t last = text.find_last_not_of(" \t\r\n\v\f");
    // Exactly eight characters must remain after trimming, so the loop reads six digits and the
    // value fits in 24 bits: " 0xFF8000 " gives 0xFF8000, while "0xF80" or "#FF8000" gives none.
    if (first == std::string::npos || last - first + 1 != 8 || text[first] != '0' ||
        std::tolower(static_cast<unsigned char>(text[first + 1])) != 'x')
        return std::nullopt;
    uint32_t value = 0;
    for (size_t i = first + 2; i <= last; ++i) {
        int c = std::tolower(static_cast<unsigned char>(text[i]));
        int digit = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return value;
}

// Keeps only cells that lie wholly inside the area: x from 10.2 to 20.8 becomes cells 11 to 19.
// The result is within the grid and not empty, which At() relies on, as it checks no bounds.
std::optional<ColorMapRegions::Span> ColorMapRegions::Clip(const engine::Rect& area) {
    Span s{std::max(0, static_cast<int>(std::ceil(area.x))), std::max(0, static_cast<int>(std::ceil(area.y))),
           std::min(WIDTH, static_cast<int>(std::floor(area.x + area.width))),
           std::min(HEIGHT, static_cast<int>(std::floor(area.y + area.height)))};
    if (s.x0 >= s.x1 || s.y0 >= s.y1)
        return std::nullopt;
    return s;
}

std::optional<ColorMapRegions::Region> ColorMapRegions::Find(const std::string& color,
                                                             const engine::Rect& area) const {
    std::optional<uint32_t> rgb = ParseColor(color);
    std::optional<Span> span = Clip(area);
    if (!rgb || !span)
        return std::nullopt;
    // The box starts inside out, so the first matching cell sets all four sides.
    Span box{span->x1, span->y1, span->x0, span->y0};
    int cells = 0;
    for (int y = span->y0; y < span->y1; ++y)
        for (int x = span->x0; x < span->x1; ++x)
            if (At(x, y) == *rgb) {
                ++cells;
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                       std::max(box.y1, y + 1)};
            }
    if (cells == 0)
        return std::nullopt;
    // Distance of each cell to the nearest cell of another colour (or the edge of the area), in
    // two passes over the box: the deepest cell is where a pick is safe from every border.
    const int w = box.x1 - box.x0;
    const int h = box.y1 - box.y0;
    std::vector<int> depth(static_cast<size_t>(w) * h, 0);
    auto d = [&](int x, int y) -> int& { return depth[static_cast<size_t>(y - box.y0) * w + (x - box.x0)]; };
    auto inside = [&](int x, int y) {
        return x >= span->x0 && x < span->x1 && y >= span->y0 && y < span->y1 && At(x, y) == *rgb;
    };
    // First pass, from the top left: each cell takes the smaller depth of its upper and left
    // neighbours plus one. Cells of another colour stay 0, so a border cell gets 1.
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            if (!inside(x, y))
                continue;
            int up = y > box.y0 && inside(x, y - 1) ? d(x, y - 1) : 0;
            int left = x > box.x0 && inside(x - 1, y) ? d(x - 1, y) : 0;
            d(x, y) = std::min(up, left) + 1;
        }
    Region region{{static_cast<float>(box.x0), static_cast<float>(box.y0), static_cast<float>(w),
                   static_cast<float>(h)},
                  {},
                  cells};
    int best = -1;
    float bestOff = std::numeric_limits<float>::max();
    const float cx = (box.x0 + box.x1) * 0.5f;
    const float cy = (box.y0 + box.y1) * 0.5f;
    // Second pass, from the bottom right, so the cells below and to the right are already final
    // and the best cell can be picked in the same loop. In a 3 x 3 block the middle ends at 2 and
    // the rest at 1.
    for (int y = box.y1 - 1; y >= box.y0; --y)
        for (int x = box.x1 - 1; x >= box.x0; --x) {
            if (!inside(x, y))
                continue;
            int down = y + 1 < box.y1 && inside(x, y + 1) ? d(x, y + 1) : 0;
            int right = x + 1 < box.x1 && inside(x + 1, y) ? d(x + 1, y) : 0;
            int& here = d(x, y);
            here = std::min(here, std::min(down, right) + 1);
            float off = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Among equally deep cells the one nearest the middle of the box wins.
            if (here > best || (here == best && off < bestOff)) {
                best = here;
                bestOff = off;
                region.inside = {x + 0.5f, y + 0.5f};
            }
        }
    return region;
}

std::optional<engine::Vec2> ColorMapRegions::PointNear(const std::string& color, engine::Vec2 xml,
                                                       const engine::Rect& area) const {
    std::optional<uint32_t> rgb = ParseColor(color);
    std::optional<Span> span = Clip(area);
    if (!rgb || !span)
        return std::nullopt;
    const int px = static_cast<int>(std::floor(xml.x));
    const int py = static_cast<int>(std::floor(xml.y));
    // A point already on the colour comes back unrounded, so it does not jump to the middle of its
    // cell.
    if (px >= span->x0 && px < span->x1 && py >= span->y0 && py < span->y1 && At(px, py) == *rgb)
        return xml;
    std::optional<engine::Vec2> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (int y = span->y0; y < span->y1; ++y)
        for (int x = span->x0; x < span->x1; ++x) {
            if (At(x, y) != *rgb)
                continue;
            float distance = std::hypot(x + 0.5f - xml.x, y + 0.5f - xml.y);
            // At equal distance the cell scanned first stays: the upper one, then the left one.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = engine::Vec2{x + 0.5f, y + 0.5f};
            }
        }
    return best;
}

}  // namespace cueplay::activities
