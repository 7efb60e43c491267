/*
 * Sizes an object to its measured content, one axis at a time. Signature lists the fit modes,
 * measured sizes and parent size that Apply works from.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/engine/Object.h"
#include "platform/ui/LayoutUtility.h"

namespace cueplay::ui {

void ContentSizeFitter::Apply(int axis) {
    if (_fit[axis] == Fit::Unconstrained)
        return;
    engine::Object& o = *GetObject();
    float size =
        _fit[axis] == Fit::MinSize ? LayoutUtility::MinSize(o, axis) : LayoutUtility::PreferredSize(o, axis);
    auto& rect = o.Rect();
    engine::Vec2 parent = o.Parent() ? o.Parent()->Rect().ResolvedSize() : engine::Vec2{};
    // A size delta is relative to the span between the anchors, so the span is subtracted: anchors
    // 0 to 1 in a 300-wide parent with 120-wide content give -180. Without a parent the span is
    // zero.
    engine::Vec2 span = engine::Vec2::Scale(rect.AnchorMax() - rect.AnchorMin(), parent);
    engine::Vec2 delta = rect.SizeDelta();
    (axis == 0 ? delta.x : delta.y) = size - (axis == 0 ? span.x : span.y);
    rect.SetSizeDelta(delta);
}

void ContentSizeFitter::Signature(std::vector<double>& out) const {
    const engine::Object& o = *GetObject();
    for (int axis = 0; axis < 2; ++axis) {
        out.push_back(static_cast<double>(_fit[axis]));
        // An unconstrained axis adds only its mode, since its content does not affect the result.
        if (_fit[axis] != Fit::Unconstrained)
            out.push_back(_fit[axis] == Fit::MinSize ? LayoutUtility::MinSize(o, axis)
                                                     : LayoutUtility::PreferredSize(o, axis));
    }
    engine::Vec2 parent = o.Parent() ? o.Parent()->Rect().ResolvedSize() : engine::Vec2{};
    out.push_back(parent.x);
    out.push_back(parent.y);
}

}  // namespace cueplay::ui
