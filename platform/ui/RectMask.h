#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cueplay::ui {

// A window onto a larger picture: what the object and its descendants draw is cut to the object's
// rectangle, and they take pointer input only inside it. The rectangle is taken upright (the
// object's rotation is ignored); masks inside masks cut to the overlap.
class RectMask : public engine::Component {
  public:
    // The object's rectangle in canvas units (origin bottom-left of the canvas, y up).
    engine::Rect CanvasRect() const;

    // `clip` cut to this mask's rectangle (or the rectangle itself when there was no clip).
    std::optional<engine::Rect> Cut(const std::optional<engine::Rect>& clip) const;

    // Whether what `object` draws at a canvas point gets through the masks on it and above it.
    static bool Shows(const engine::Object& object, engine::Vec2 canvasPoint);
};

}  // namespace cueplay::ui
