/*
 * Places children in a row or column and reports the group's own sizes to an enclosing layout.
 * Calc combines the children's sizes into totals that include padding and spacing; the size
 * queries return them, and SetChildrenAlongAxis uses them to divide the actual size. Each axis is
 * handled separately, either along the line or across it.
 */
#include "platform/ui/LinearLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/LayoutUtility.h"

namespace cueplay::ui {

LinearLayoutGroup::ChildSizes LinearLayoutGroup::SizesOf(const engine::Object& child, int axis) const {
    ChildSizes s;
    if (_controlSize[axis]) {
        LayoutSizes sizes = LayoutUtility::SizesOf(child);
        s.min = sizes.min[axis];
        s.preferred = sizes.preferred[axis];
        s.flexible = sizes.flexible[axis];
    } else {
        // With equal minimum and preferred sizes, an uncontrolled child cannot be squeezed.
        s.min = s.preferred = CurrentSize(child, axis);
        s.flexible = 0;
    }
    if (_forceExpand[axis])
        s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LinearLayoutGroup::Totals LinearLayoutGroup::Calc(int axis) const {
    float padding = PaddingTotal(axis);
    // True for a column's width and a row's height, false along the line.
    bool across = _vertical != (axis == 1);
    Totals t{padding, padding, 0};
    auto children = Children();
    for (size_t i = 0; i < children.size(); ++i) {
        ChildSizes s = SizesOf(*children[i], axis);
        if (across) {
            t.min = std::max(t.min, s.min + padding);
            t.preferred = std::max(t.preferred, s.preferred + padding);
            t.flexible = std::max(t.flexible, s.flexible);
        } else {
            // Padding 10 in total, spacing 5 and children of 30 and 40 give 10 + 30 + 45 = 85.
            // Across the line the largest child decides instead of the sum.
            float gap = i > 0 ? _spacing : 0.0f;
            t.min += s.min + gap;
            t.preferred += s.preferred + gap;
            t.flexible += s.flexible;
        }
    }
    t.preferred = std::max(t.preferred, t.min);
    return t;
}

float LinearLayoutGroup::MinSize(int axis) const {
    return Calc(axis).min;
}

float LinearLayoutGroup::PreferredSize(int axis) const {
    return Calc(axis).preferred;
}

float LinearLayoutGroup::FlexibleSize(int axis) const {
    return Calc(axis).flexible;
}

void LinearLayoutGroup::SetChildrenAlongAxis(int axis) {
    auto children = Children();
    float size = axis == 0 ? Size().x : Size().y;
    bool across = _vertical != (axis == 1);
    if (across) {
        float inner = size - PaddingTotal(axis);
        for (engine::Object* child : children) {
            ChildSizes s = SizesOf(*child, axis);
            float required = std::clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            required = std::max(required, s.min);
            float start = StartOffset(axis, required);
            if (_controlSize[axis]) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // An uncontrolled child keeps its size and is only aligned within the space it was
                // given.
                float inCell = (required - CurrentSize(*child, axis)) * AlignmentOnAxis(axis);
                SetChildAlongAxis(*child, axis, start + inCell);
            }
        }
        return;
    }
    Totals t = Calc(axis);
    float pos = PaddingStart(axis);
    float flexibleShare = 0;
    float surplus = size - t.preferred;
    if (surplus > 0) {
        // With no flexible child to take the extra space, the whole line is aligned in it.
        // StartOffset adds the padding itself, so it is taken out of the total first.
        if (t.flexible == 0)
            pos = StartOffset(axis, t.preferred - PaddingTotal(axis));
        else
            flexibleShare = surplus / t.flexible;
    }
    // How far children get from minimum (0) to preferred (1). In size 100, two children of minimum
    // 20 and preferred 80, without padding or spacing, give (100 - 40) / (160 - 40) = 0.5, so 50
    // each. Below the total minimum it stays 0 and the line overflows.
    float squeeze =
        t.min != t.preferred ? std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f) : 0.0f;
    for (engine::Object* child : children) {
        ChildSizes s = SizesOf(*child, axis);
        float childSize = std::lerp(s.min, s.preferred, squeeze) + s.flexible * flexibleShare;
        if (_controlSize[axis]) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            float inCell = (childSize - CurrentSize(*child, axis)) * AlignmentOnAxis(axis);
            SetChildAlongAxis(*child, axis, pos + inCell);
        }
        pos += childSize + _spacing;
    }
}

}  // namespace cueplay::ui
