#pragma once

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cueplay::ui {

// Where the canvas lands on a screen: canvas point c maps to screen point offset + c * scale.
struct CanvasMapping {
    engine::Vec2 scale{1, 1};
    engine::Vec2 offset{0, 0};

    engine::Vec2 ToScreen(engine::Vec2 canvas) const { return offset + engine::Vec2::Scale(canvas, scale); }
    engine::Vec2 ToCanvas(engine::Vec2 screen) const {
        return {(screen.x - offset.x) / scale.x, (screen.y - offset.y) / scale.y};
    }
};

// The root of a UI tree: a fixed 854 x 520 design area shown centred on the screen at the largest
// size that keeps its aspect, with equal borders on the longer axis. Its object's rectangle is the
// design area (origin bottom-left, y up), so every child rectangle is in canvas units. Put it on a
// root object. The canvas is also the scene's camera: an orthographic size above the design's
// (260, half the height) shows more of the world around the design area, smaller.
class Canvas : public engine::Component {
  public:
    static constexpr float REFERENCE_WIDTH = 854.0f;
    static constexpr float REFERENCE_HEIGHT = 520.0f;
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = REFERENCE_HEIGHT * 0.5f;

    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size > 0 ? size : DEFAULT_ORTHOGRAPHIC_SIZE; }

    // The mapping for a screen of w x h pixels. The border is a whole number of pixels, computed
    // the way the lesson coordinate conversions compute it, so both agree to the pixel.
    static CanvasMapping MappingFor(int screenWidth, int screenHeight,
                                    float orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE);
    // The mapping for the current screen size (read on every call).
    CanvasMapping Mapping() const;
    engine::Vec2 ScreenToCanvas(engine::Vec2 screen) const { return Mapping().ToCanvas(screen); }
    engine::Vec2 CanvasToScreen(engine::Vec2 canvas) const { return Mapping().ToScreen(canvas); }

    // The canvas an object is drawn on (the Canvas on its root), or null.
    static Canvas* Of(const engine::Object* object);
    // Whether a screen point (pixels, origin bottom-left) lies inside an object's rectangle as it
    // is shown, rotation and scale included: the "main camera" test.
    static bool RectangleContainsScreenPoint(const engine::Object& rect, engine::Vec2 screenPoint);
    // An object's corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
    static std::array<engine::Vec2, 4> ScreenCorners(const engine::Object& rect);

    // Pins this object's rectangle to the design area (the layout pass calls it every frame).
    void FitRect();

  protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

  private:
    int _sortOrder = 0;
    float _orthographicSize = DEFAULT_ORTHOGRAPHIC_SIZE;
};

}  // namespace cueplay::ui
