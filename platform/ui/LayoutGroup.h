#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/LayoutController.h"

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

// Where content sits in a rectangle larger than it.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The base of layouts that place their children: padding, alignment, and the placing itself.
// Children are placed from the rectangle's top-left corner (their anchors are moved there).
class LayoutGroup : public LayoutController {
  public:
    const Padding& GetPadding() const { return _padding; }
    void SetPadding(Padding p) {
        _padding = p;
        MarkDirty();
    }
    Alignment ChildAlignment() const { return _alignment; }
    void SetChildAlignment(Alignment a) {
        _alignment = a;
        MarkDirty();
    }

    bool IsLayoutGroup() const override { return true; }
    void Signature(std::vector<double>& out) const override;

  protected:
    std::vector<engine::Object*> Children() const;
    engine::Vec2 Size() const;
    float PaddingStart(int axis) const { return axis == 0 ? _padding.left : _padding.top; }
    float PaddingTotal(int axis) const {
        return axis == 0 ? _padding.left + _padding.right : _padding.top + _padding.bottom;
    }
    // 0, 0.5 or 1 along an axis (axis 1 counts from the top).
    float AlignmentOnAxis(int axis) const;
    // Where content of `required` size (padding excluded) starts on an axis.
    float StartOffset(int axis, float required) const;
    // Places a child at `pos` from the top-left (down for axis 1), with `size` when given (>= 0).
    static void SetChildAlongAxis(engine::Object& child, int axis, float pos, float size = -1);
    static float CurrentSize(const engine::Object& child, int axis);
    // Whether this layout sets its children's size on an axis (it then ignores their own).
    virtual bool ControlsChildSize(int axis) const = 0;

  private:
    Padding _padding;
    Alignment _alignment = Alignment::UpperLeft;
};

}  // namespace cueplay::ui
