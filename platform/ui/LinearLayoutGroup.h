#pragma once

#include "platform/ui/LayoutGroup.h"

namespace cueplay::ui {

// Children in one row or one column with spacing between them. Along the line each child gets
// its preferred size (squeezed towards its minimum when space is short; extra space shared by
// flexible children); across it, the available size or its preferred one.
class LinearLayoutGroup : public LayoutGroup {
  public:
    explicit LinearLayoutGroup(bool vertical) : _vertical(vertical) {}

    float Spacing() const { return _spacing; }
    void SetSpacing(float s) {
        _spacing = s;
        MarkDirty();
    }
    bool ChildControlWidth() const { return _controlSize[0]; }
    bool ChildControlHeight() const { return _controlSize[1]; }
    void SetChildControlSize(bool width, bool height) {
        _controlSize[0] = width;
        _controlSize[1] = height;
        MarkDirty();
    }
    bool ChildForceExpandWidth() const { return _forceExpand[0]; }
    bool ChildForceExpandHeight() const { return _forceExpand[1]; }
    void SetChildForceExpand(bool width, bool height) {
        _forceExpand[0] = width;
        _forceExpand[1] = height;
        MarkDirty();
    }
    bool IsVertical() const { return _vertical; }

    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;
    float FlexibleSize(int axis) const override;

  protected:
    bool ControlsChildSize(int axis) const override { return _controlSize[axis]; }

  private:
    struct Totals {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
    };
    struct ChildSizes {
        float min;
        float preferred;
        float flexible;
    };
    ChildSizes SizesOf(const engine::Object& child, int axis) const;
    Totals Calc(int axis) const;
    void SetChildrenAlongAxis(int axis);

    bool _vertical;
    float _spacing = 0;
    bool _controlSize[2] = {true, true};
    bool _forceExpand[2] = {true, true};
};

class VerticalLayoutGroup : public LinearLayoutGroup {
  public:
    VerticalLayoutGroup() : LinearLayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
  public:
    HorizontalLayoutGroup() : LinearLayoutGroup(false) {}
};

}  // namespace cueplay::ui
