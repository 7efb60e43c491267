/*
 * Breaks the children into rows that fit the inner width and places them row by row. Rows does the
 * breaking both for the requested height and for the placement, so the two agree. The horizontal
 * pass sets widths only; the vertical pass then reads those widths and sets the final positions on
 * both axes.
 */
#include "platform/ui/FlowLayoutGroup.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/LayoutUtility.h"

namespace cueplay::ui {

float FlowLayoutGroup::ChildSize(const engine::Object& child, int axis) const {
    return _controlSize ? LayoutUtility::PreferredSize(child, axis) : CurrentSize(child, axis);
}

// Fills each row greedily. With an inner width of 100, spacing 10 and widths 40, 40, 30, the first
// row takes 40 + 10 + 40 = 90, and the third child would make 130, so it starts a new row. A child
// wider than the row counts as the full width, and the 0.001 lets an exact fit survive rounding.
std::vector<FlowLayoutGroup::Row> FlowLayoutGroup::Rows(const std::vector<engine::Object*>& children,
                                                        float innerWidth) const {
    std::vector<Row> rows;
    for (size_t i = 0; i < children.size(); ++i) {
        float w = std::min(ChildSize(*children[i], 0), innerWidth);
        float h = ChildSize(*children[i], 1);
        if (rows.empty() ||
            (rows.back().count > 0 && rows.back().width + _spacing.x + w > innerWidth + 0.001f))
            rows.push_back({i, 0, 0, 0});
        Row& row = rows.back();
        row.width += (row.count > 0 ? _spacing.x : 0.0f) + w;
        row.height = std::max(row.height, h);
        ++row.count;
    }
    return rows;
}

float FlowLayoutGroup::MinSize(int axis) const {
    if (axis == 1)
        return PreferredSize(1);
    // The narrowest useful width holds the widest child alone in a row.
    float widest = 0;
    for (engine::Object* c : Children())
        widest = std::max(widest, ChildSize(*c, 0));
    return widest + PaddingTotal(0);
}

float FlowLayoutGroup::PreferredSize(int axis) const {
    auto children = Children();
    if (axis == 0) {
        // The preferred width is that of all children in a single row, without wrapping.
        float total = 0;
        for (size_t i = 0; i < children.size(); ++i)
            total += ChildSize(*children[i], 0) + (i > 0 ? _spacing.x : 0.0f);
        return total + PaddingTotal(0);
    }
    // The height the rows take at the current width.
    auto rows = Rows(children, Size().x - PaddingTotal(0));
    float height = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        height += rows[r].height + (r > 0 ? _spacing.y : 0.0f);
    return height + PaddingTotal(1);
}

void FlowLayoutGroup::SetLayoutHorizontal() {
    float inner = Size().x - PaddingTotal(0);
    for (engine::Object* c : Children()) {
        // Position 0 is provisional; SetLayoutVertical sets the real one once the rows are known.
        if (_controlSize)
            SetChildAlongAxis(*c, 0, 0, std::min(ChildSize(*c, 0), inner));
    }
}

void FlowLayoutGroup::SetLayoutVertical() {
    auto children = Children();
    float inner = Size().x - PaddingTotal(0);
    auto rows = Rows(children, inner);
    float blockHeight = 0;
    for (size_t r = 0; r < rows.size(); ++r)
        blockHeight += rows[r].height + (r > 0 ? _spacing.y : 0.0f);
    float y = StartOffset(1, blockHeight);
    float hAlign = AlignmentOnAxis(0);
    float vAlign = AlignmentOnAxis(1);
    for (const Row& row : rows) {
        // A row 90 wide in 100 with an alignment of 0.5 starts 5 in from the padding.
        float x = PaddingStart(0) + (inner - row.width) * hAlign;
        for (size_t i = row.first; i < row.first + row.count; ++i) {
            engine::Object& c = *children[i];
            float w = CurrentSize(c, 0);
            float h = _controlSize ? ChildSize(c, 1) : CurrentSize(c, 1);
            SetChildAlongAxis(c, 0, x, w);
            SetChildAlongAxis(c, 1, y + (row.height - h) * vAlign, h);
            x += w + _spacing.x;
        }
        y += row.height + _spacing.y;
    }
}

}  // namespace cueplay::ui
