/*
 * Computes a mask's upright rectangle, intersects it with an inherited clip for drawing, and tests
 * points against the masks on an object and its ancestors.
 */
#include "platform/ui/RectMask.h"

#include <algorithm>

#include "platform/engine/Object.h"

namespace cueplay::ui {

engine::Rect RectMask::CanvasRect() const {
    auto corners = GetObject()->Rect().WorldCorners();
    // Takes the box around all corners, so a rotated object yields a rectangle larger than itself.
    engine::Vec2 lo = corners[0];
    engine::Vec2 hi = corners[0];
    for (const engine::Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<engine::Rect> RectMask::Cut(const std::optional<engine::Rect>& clip) const {
    engine::Rect own = CanvasRect();
    if (!clip)
        return own;
    float x0 = std::max(own.x, clip->x);
    float y0 = std::max(own.y, clip->y);
    float x1 = std::min(own.x + own.width, clip->x + clip->width);
    float y1 = std::min(own.y + own.height, clip->y + clip->height);
    // An x range of 0 to 100 cut with 80 to 130 leaves 80 to 100, width 20. Without overlap the
    // size is 0 rather than no value, since no value means no clipping.
    return engine::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool RectMask::Shows(const engine::Object& object, engine::Vec2 canvasPoint) {
    for (const engine::Object* o = &object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* mask = dynamic_cast<const RectMask*>(c.get());
            // One enabled mask that misses the point is enough to hide it; disabled masks are
            // passed over.
            if (mask && mask->IsEnabled() && !mask->CanvasRect().Contains(canvasPoint))
                return false;
        }
    }
    return true;
}

}  // namespace cueplay::ui
