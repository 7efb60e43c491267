#pragma once

#include "platform/ui/LayoutGroup.h"

namespace cueplay::ui {

// Children in cells of one size, filled row by row (or column by column) from the top-left; the
// number of columns follows the width unless fixed.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    engine::Vec2 CellSize() const { return _cellSize; }
    void SetCellSize(engine::Vec2 s) {
        _cellSize = s;
        MarkDirty();
    }
    engine::Vec2 Spacing() const { return _spacing; }
    void SetSpacing(engine::Vec2 s) {
        _spacing = s;
        MarkDirty();
    }
    Axis StartAxis() const { return _startAxis; }
    void SetStartAxis(Axis a) {
        _startAxis = a;
        MarkDirty();
    }
    Constraint GetConstraint() const { return _constraint; }
    int ConstraintCount() const { return _constraintCount; }
    void SetConstraint(Constraint c, int count = 2) {
        _constraint = c;
        _constraintCount = count < 1 ? 1 : count;
        MarkDirty();
    }

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override;
    float MinSize(int axis) const override;
    float PreferredSize(int axis) const override;

  protected:
    bool ControlsChildSize(int) const override { return true; }

  private:
    // Columns and rows for the current size.
    std::pair<int, int> Cells(int childCount) const;

    engine::Vec2 _cellSize{100, 100};
    engine::Vec2 _spacing{0, 0};
    Axis _startAxis = Axis::Horizontal;
    Constraint _constraint = Constraint::Flexible;
    int _constraintCount = 2;
};

}  // namespace cueplay::ui
