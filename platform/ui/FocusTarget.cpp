/*
 * Default answers for a focus target, worked out from its FocusObject: its screen box, whether a
 * press reaches it and its name. IsReachable tests points of FocusScreenRect, so overriding the
 * rectangle also moves those points.
 */
#include "platform/ui/FocusTarget.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/Text.h"

namespace cueplay::ui {

std::optional<engine::Rect> IFocusTarget::FocusScreenRect() const {
    const engine::Object* o = FocusObject();
    if (!o || !Canvas::Of(o))
        return std::nullopt;
    auto corners = Canvas::ScreenCorners(*o);
    // A rotated object gets the upright box around its four corners.
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const engine::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return engine::Rect{x0, y0, x1 - x0, y1 - y0};
}

bool IFocusTarget::IsReachable() const {
    const engine::Object* o = FocusObject();
    std::optional<engine::Rect> r = FocusScreenRect();
    if (!o || !r || r->width <= 0 || r->height <= 0)
        return false;
    // The middle first, then four points towards the corners: a target partly under a panel is
    // still reached where it shows.
    const engine::Vec2 points[] = {
        {0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    // One hit is enough. For a box at x 100 and 80 wide, the points tried lie at x 140, 120 and
    // 160.
    for (engine::Vec2 f : points) {
        if (KeyboardFocus::Reaches(*o, {r->x + r->width * f.x, r->y + r->height * f.y}))
            return true;
    }
    return false;
}

std::string IFocusTarget::AccessibleName() const {
    const engine::Object* o = FocusObject();
    Text* label = o ? o->GetComponentInChildren<Text>() : nullptr;
    // Without an object or a text below it, the name is empty.
    return label ? label->PlainText() : std::string();
}

}  // namespace cueplay::ui
