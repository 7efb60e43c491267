/*
 * Lays children out in cells of one size. Cells turns the child count, the constraint and the
 * current size into columns and rows, for both the requested height and the placement. Both axes
 * are placed in SetLayoutVertical, as the horizontal pass does nothing.
 */
#include "platform/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"

namespace cueplay::ui {

std::pair<int, int> GridLayoutGroup::Cells(int n) const {
    if (n <= 0)
        return {0, 0};
    int columns = 1;
    int rows = 1;
    // The other count is rounded up: 7 children in 3 fixed columns need (7 + 2) / 3 = 3 rows.
    // Fewer children than the fixed count use only as many columns as there are children.
    if (_constraint == Constraint::FixedColumnCount) {
        columns = std::min(_constraintCount, n);
        rows = (n + _constraintCount - 1) / _constraintCount;
    } else if (_constraint == Constraint::FixedRowCount) {
        rows = std::min(_constraintCount, n);
        columns = (n + _constraintCount - 1) / _constraintCount;
    } else {
        engine::Vec2 size = Size();
        float innerW = size.x - PaddingTotal(0);
        float innerH = size.y - PaddingTotal(1);
        if (_startAxis == Axis::Horizontal) {
            // A row of k cells has k - 1 gaps, so one spacing is added to the width before
            // dividing: 320 with cells of 100 and spacing 10 gives 330 / 110 = 3 columns. The
            // 0.001 keeps an exact fit from rounding down, and a width below one cell still gives
            // one column.
            columns = std::max(
                1, static_cast<int>(std::floor((innerW + _spacing.x + 0.001f) / (_cellSize.x + _spacing.x))));
            columns = std::min(columns, n);
            rows = (n + columns - 1) / columns;
        } else {
            rows = std::max(
                1, static_cast<int>(std::floor((innerH + _spacing.y + 0.001f) / (_cellSize.y + _spacing.y))));
            rows = std::min(rows, n);
            columns = (n + rows - 1) / rows;
        }
    }
    return {columns, rows};
}

float GridLayoutGroup::MinSize(int axis) const {
    int n = static_cast<int>(Children().size());
    if (axis == 0) {
        int columns =
            _constraint == Constraint::FixedColumnCount ? std::min(_constraintCount, std::max(n, 1)) : 1;
        return PaddingTotal(0) + columns * _cellSize.x + (columns - 1) * _spacing.x;
    }
    return PreferredSize(1);
}

float GridLayoutGroup::PreferredSize(int axis) const {
    int n = static_cast<int>(Children().size());
    if (n == 0)
        return PaddingTotal(axis);
    if (axis == 0) {
        // Cells is not used here because its flexible count depends on the width being asked for.
        // A flexible grid asks for a roughly square shape instead: 7 children give 3 columns.
        int columns = _constraint == Constraint::FixedColumnCount ? std::min(_constraintCount, n)
                      : _constraint == Constraint::FixedRowCount
                          ? (n + _constraintCount - 1) / _constraintCount
                          : static_cast<int>(std::ceil(std::sqrt(n)));
        return PaddingTotal(0) + columns * _cellSize.x + (columns - 1) * _spacing.x;
    }
    // For a flexible grid filled row by row, the height follows from the current width, so the
    // width has to be set first.
    auto [columns, rows] = Cells(n);
    (void)columns;
    return PaddingTotal(1) + rows * _cellSize.y + (rows - 1) * _spacing.y;
}

void GridLayoutGroup::SetLayoutVertical() {
    auto children = Children();
    int n = static_cast<int>(children.size());
    auto [columns, rows] = Cells(n);
    if (n == 0)
        return;
    float usedW = columns * _cellSize.x + (columns - 1) * _spacing.x;
    float usedH = rows * _cellSize.y + (rows - 1) * _spacing.y;
    float startX = StartOffset(0, usedW);
    float startY = StartOffset(1, usedH);
    for (int i = 0; i < n; ++i) {
        // Child 5 lands in column 2, row 1 when filling rows of 3 columns, and in column 1, row 2
        // when filling columns of 3 rows.
        int col = _startAxis == Axis::Horizontal ? i % columns : i / rows;
        int row = _startAxis == Axis::Horizontal ? i / columns : i % rows;
        SetChildAlongAxis(*children[static_cast<size_t>(i)], 0, startX + col * (_cellSize.x + _spacing.x),
                          _cellSize.x);
        SetChildAlongAxis(*children[static_cast<size_t>(i)], 1, startY + row * (_cellSize.y + _spacing.y),
                          _cellSize.y);
    }
}

}  // namespace cueplay::ui
