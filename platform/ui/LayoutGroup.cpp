/*
 * Turns a layout's decisions into child rectangles: a derived group asks StartOffset where its
 * content begins and passes each child to SetChildAlongAxis, which rewrites that child on one
 * axis. Signature lists the numbers the result depends on, so a later pass can compare them and
 * skip a layout whose inputs are the same. Axis 0 is x and axis 1 is y throughout.
 */
#include "platform/ui/LayoutGroup.h"

#include <bit>

#include "platform/engine/Object.h"
#include "platform/ui/LayoutUtility.h"

namespace cueplay::ui {

std::vector<engine::Object*> LayoutGroup::Children() const {
    return LayoutUtility::LayoutChildren(*GetObject());
}

engine::Vec2 LayoutGroup::Size() const {
    return GetObject()->Rect().ResolvedSize();
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Relies on the enum's row-by-row order: LowerCenter is 7, so 7 % 3 = 1 gives 0.5 across and 7
    // / 3 = 2 gives 1 down.
    int index = static_cast<int>(_alignment);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float required) const {
    float available = axis == 0 ? Size().x : Size().y;
    // Size 100, padding 10 + 10 and content 40 leave a surplus of 40; centred, the content starts
    // at 10 + 20 = 30. Content that is too large gives a negative surplus, so when centred it
    // overflows both sides equally.
    float surplus = available - (required + PaddingTotal(axis));
    return PaddingStart(axis) + surplus * AlignmentOnAxis(axis);
}

float LayoutGroup::CurrentSize(const engine::Object& child, int axis) {
    engine::Vec2 s = child.Rect().ResolvedSize();
    return axis == 0 ? s.x : s.y;
}

void LayoutGroup::SetChildAlongAxis(engine::Object& child, int axis, float pos, float size) {
    auto& rect = child.Rect();
    // Read before the anchors are moved below.
    if (size < 0)
        size = CurrentSize(child, axis);
    engine::Vec2 anchorMin = rect.AnchorMin();
    engine::Vec2 anchorMax = rect.AnchorMax();
    engine::Vec2 position = rect.AnchoredPosition();
    engine::Vec2 sizeDelta = rect.SizeDelta();
    if (axis == 0) {
        anchorMin.x = anchorMax.x = 0.0f;
        position.x = pos + size * rect.Pivot().x;
        sizeDelta.x = size;
    } else {
        anchorMin.y = anchorMax.y = 1.0f;
        // Position y grows upward while pos counts down from the top edge: pos 10, size 40 and
        // pivot 0.5 give -10 - 20 = -30.
        position.y = -pos - size * (1.0f - rect.Pivot().y);
        sizeDelta.y = size;
    }
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(sizeDelta);
}

void LayoutGroup::Signature(std::vector<double>& out) const {
    engine::Vec2 size = Size();
    out.push_back(size.x);
    out.push_back(size.y);
    for (engine::Object* c : Children()) {
        out.push_back(static_cast<double>(std::bit_cast<uint64_t>(c->Id())));
        LayoutSizes sizes = LayoutUtility::SizesOf(*c);
        for (int axis = 0; axis < 2; ++axis) {
            out.push_back(sizes.min[axis]);
            out.push_back(sizes.preferred[axis]);
            out.push_back(sizes.flexible[axis]);
            // A controlled size is this layout's own output, so only a size the child keeps for
            // itself counts as an input.
            if (!ControlsChildSize(axis))
                out.push_back(CurrentSize(*c, axis));
        }
    }
}

}  // namespace cueplay::ui
