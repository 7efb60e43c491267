/*
 * Answers what size an object asks of its parent's layout, and which children take part in one.
 * SizesOf looks through the components once and settles each size on its own, so a LayoutElement
 * may fix the minimum while a group or graphic still supplies the preferred size. When the object
 * is itself a group, the answer can come from that group's children, which brings the question
 * back here one level down.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutController.h"
#include "platform/ui/LayoutElement.h"

namespace cueplay::ui {
namespace {

const LayoutElement* Element(const engine::Object& o) {
    auto* e = o.GetComponent<LayoutElement>();
    // A disabled element counts as absent, so its ignoreLayout has no effect either.
    return e && e->IsEnabled() ? e : nullptr;
}

}  // namespace

LayoutSizes LayoutUtility::SizesOf(const engine::Object& o) {
    const LayoutElement* element = nullptr;
    const LayoutController* group = nullptr;
    const Graphic* graphic = nullptr;
    for (auto& c : o.Components()) {
        if (!c->IsEnabled() || c->IsPendingDestroy())
            continue;
        const engine::Component* raw = c.get();
        if (auto* e = dynamic_cast<const LayoutElement*>(raw)) {
            // The first enabled component of each kind wins; later ones are ignored.
            element = element ? element : e;
        } else if (auto* g = dynamic_cast<const Graphic*>(raw)) {
            graphic = graphic ? graphic : g;
        } else if (auto* l = dynamic_cast<const LayoutController*>(raw); l && l->IsLayoutGroup()) {
            group = group ? group : l;
        }
    }
    LayoutSizes s;
    for (int axis = 0; axis < 2; ++axis) {
        float elementMin = element ? (axis == 0 ? element->minWidth : element->minHeight) : -1;
        float elementPreferred =
            element ? (axis == 0 ? element->preferredWidth : element->preferredHeight) : -1;
        float elementFlexible = element ? (axis == 0 ? element->flexibleWidth : element->flexibleHeight) : -1;
        // A graphic never sets a minimum: without an element or a group it is 0, so a text or
        // picture may be squeezed to nothing.
        float min = elementMin >= 0 ? elementMin : group ? group->MinSize(axis) : 0.0f;
        // Stands when nothing below has an opinion. A group hides the graphic on the same object,
        // such as a panel's background picture.
        float preferred = min;
        if (elementPreferred >= 0)
            preferred = elementPreferred;
        else if (group)
            preferred = group->PreferredSize(axis);
        else if (graphic)
            preferred = axis == 0 ? graphic->PreferredWidth() : graphic->PreferredHeight();
        float flexible = elementFlexible >= 0 ? elementFlexible
                         : group              ? std::max(0.0f, group->FlexibleSize(axis))
                                              : 0.0f;
        s.min[axis] = min;
        // Keeps preferred at or above the minimum: an element with minimum 80 and preferred 50
        // yields 80. Layouts interpolate between the two and need this order.
        s.preferred[axis] = std::max(min, preferred);
        s.flexible[axis] = flexible;
    }
    return s;
}

float LayoutUtility::MinSize(const engine::Object& o, int axis) {
    return SizesOf(o).min[axis];
}

float LayoutUtility::PreferredSize(const engine::Object& o, int axis) {
    return SizesOf(o).preferred[axis];
}

float LayoutUtility::FlexibleSize(const engine::Object& o, int axis) {
    return SizesOf(o).flexible[axis];
}

std::vector<engine::Object*> LayoutUtility::LayoutChildren(const engine::Object& parent) {
    // Child order is kept, as it decides the order of placement.
    std::vector<engine::Object*> out;
    for (size_t i = 0; i < parent.ChildCount(); ++i) {
        engine::Object* c = parent.GetChild(i);
        if (!c->IsActiveSelf() || c->IsPendingDestroy())
            continue;
        const LayoutElement* e = Element(*c);
        if (e && e->ignoreLayout)
            continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace cueplay::ui
