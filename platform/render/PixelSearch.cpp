/*
 * Answers questions about the colours of a drawn frame: which colour lies under a point, whether
 * two are close, and where the largest patch of one is. The patch search marks matching pixels,
 * flood-fills them into labelled regions, keeps the biggest, then measures how deep its pixels lie
 * to pick a point well inside. Rows are counted from the top, as the frame stores them, and
 * flipped where points come in or results go out. Nothing is kept between calls.
 */
#include "platform/render/PixelSearch.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace cueplay::render {
namespace {

// The fourth byte, alpha, is left out, so colours compare by RGB alone.
uint32_t RgbOf(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
}

}  // namespace

std::optional<uint32_t> PixelSearch::RgbAt(const Texture& frame, engine::Vec2 screenPoint) {
    // Floor, since a bare cast would turn -0.5 into 0 and accept a point just outside the frame.
    int x = static_cast<int>(std::floor(screenPoint.x));
    int row = frame.Height() - 1 - static_cast<int>(std::floor(screenPoint.y));
    if (x < 0 || row < 0 || x >= frame.Width() || row >= frame.Height())
        return std::nullopt;
    return RgbOf(frame.Data() + (static_cast<size_t>(row) * frame.Width() + x) * 4);
}

bool PixelSearch::Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {16, 8, 0}) {
        int ca = static_cast<int>((a >> shift) & 0xff);
        int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tolerance)
            return false;
    }
    return true;
}

std::optional<ColorRegion> PixelSearch::LargestRegion(const Texture& frame, uint32_t rgb, int tolerance) {
    const int w = frame.Width();
    const int h = frame.Height();
    if (w <= 0 || h <= 0)
        return std::nullopt;
    const size_t n = static_cast<size_t>(w) * h;
    // 0: not the colour, 1: the colour, unlabelled; from 2 on: the label of a region.
    std::vector<int> label(n, 0);
    for (size_t i = 0; i < n; ++i)
        label[i] = Near(RgbOf(frame.Data() + i * 4), rgb, tolerance) ? 1 : 0;

    int best = -1;
    size_t bestSize = 0;
    int next = 2;
    std::vector<size_t> stack;
    for (size_t start = 0; start < n; ++start) {
        if (label[start] != 1)
            continue;
        int id = next++;
        size_t size = 0;
        label[start] = id;
        stack.assign(1, start);
        // An explicit stack, as recursion over a large region could exhaust the call stack.
        while (!stack.empty()) {
            size_t i = stack.back();
            stack.pop_back();
            ++size;
            int x = static_cast<int>(i % w);
            int y = static_cast<int>(i / w);
            auto visit = [&](int nx, int ny) {
                if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                    return;
                size_t j = static_cast<size_t>(ny) * w + nx;
                if (label[j] == 1) {
                    // Labelled when pushed, not when popped, so a pixel enters the stack once and
                    // is counted once.
                    label[j] = id;
                    stack.push_back(j);
                }
            };
            visit(x - 1, y);
            visit(x + 1, y);
            visit(x, y - 1);
            visit(x, y + 1);
        }
        // Strictly larger, so of equal regions the one met first from the top row stays.
        if (size > bestSize) {
            bestSize = size;
            best = id;
        }
    }
    if (best < 0)
        return std::nullopt;

    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    double sumX = 0, sumY = 0;
    for (size_t i = 0; i < n; ++i) {
        if (label[i] != best)
            continue;
        int x = static_cast<int>(i % w);
        int y = static_cast<int>(i / w);
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
        sumX += x;
        sumY += y;
    }
    // Distance of each region pixel to the nearest pixel outside it (city-block, two passes over
    // the bounding box): the deepest pixel is the middle of the part, holes and thin arms aside.
    const int bw = x1 - x0 + 1;
    const int bh = y1 - y0 + 1;
    std::vector<int> depth(static_cast<size_t>(bw) * bh, 0);
    auto inside = [&](int bx, int by) { return label[static_cast<size_t>(y0 + by) * w + (x0 + bx)] == best; };
    auto at = [&](int bx, int by) -> int& { return depth[static_cast<size_t>(by) * bw + bx]; };
    // The first pass sees only the neighbours above and to the left; beyond the box counts as
    // outside, depth 0.
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            if (!inside(bx, by))
                continue;
            int up = by > 0 ? at(bx, by - 1) : 0;
            int left = bx > 0 ? at(bx - 1, by) : 0;
            at(bx, by) = std::min(up, left) + 1;
        }
    }
    // The second pass brings in the other two sides. In a solid 5 by 5 block the bottom-right
    // corner drops from 5 to 1, while the middle stays 3.
    for (int by = bh - 1; by >= 0; --by) {
        for (int bx = bw - 1; bx >= 0; --bx) {
            if (!inside(bx, by))
                continue;
            int down = by + 1 < bh ? at(bx, by + 1) : 0;
            int right = bx + 1 < bw ? at(bx + 1, by) : 0;
            at(bx, by) = std::min(at(bx, by), std::min(down, right) + 1);
        }
    }
    // The mean can fall outside a ring or a bent shape, so it only settles ties in depth.
    double cx = sumX / static_cast<double>(bestSize);
    double cy = sumY / static_cast<double>(bestSize);
    int px = x0, py = y0, deepest = -1;
    double nearest = 0;
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx) {
            int d = at(bx, by);
            if (d == 0 || d < deepest)
                continue;
            double dist = std::hypot(x0 + bx - cx, y0 + by - cy);
            // In a solid bar 5 wide and 3 high, three pixels share depth 2; the middle one, at the
            // mean, wins.
            if (d > deepest || dist < nearest) {
                deepest = d;
                nearest = dist;
                px = x0 + bx;
                py = y0 + by;
            }
        }
    }
    ColorRegion region;
    region.pixels = static_cast<int>(bestSize);
    region.centre = {static_cast<float>(px) + 0.5f, static_cast<float>(h - 1 - py) + 0.5f};
    // With h = 10, rows 2 to 4 give a bottom edge at y = 5 and a height of 3.
    region.bounds = {static_cast<float>(x0), static_cast<float>(h - 1 - y1), static_cast<float>(bw),
                     static_cast<float>(bh)};
    return region;
}

}  // namespace cueplay::render
