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
    return e && e->IsEnabled() ? e : nullptr;
}

const LayoutController* Group(const engine::Object& o) {
    for (auto& c : o.Components()) {
        auto* g = dynamic_cast<const LayoutController*>(c.get());
        if (g && g->IsEnabled() && g->IsLayoutGroup())
            return g;
    }
    return nullptr;
}

const Graphic* FirstGraphic(const engine::Object& o) {
    for (auto& c : o.Components()) {
        auto* g = dynamic_cast<const Graphic*>(c.get());
        if (g && g->IsEnabled())
            return g;
    }
    return nullptr;
}

}  // namespace

float LayoutUtility::MinSize(const engine::Object& o, int axis) {
    if (const LayoutElement* e = Element(o)) {
        float v = axis == 0 ? e->minWidth : e->minHeight;
        if (v >= 0)
            return v;
    }
    if (const LayoutController* g = Group(o))
        return g->MinSize(axis);
    return 0.0f;
}

float LayoutUtility::PreferredSize(const engine::Object& o, int axis) {
    float min = MinSize(o, axis);
    if (const LayoutElement* e = Element(o)) {
        float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
        if (v >= 0)
            return std::max(min, v);
    }
    if (const LayoutController* g = Group(o))
        return std::max(min, g->PreferredSize(axis));
    if (const Graphic* g = FirstGraphic(o))
        return std::max(min, axis == 0 ? g->PreferredWidth() : g->PreferredHeight());
    return min;
}

float LayoutUtility::FlexibleSize(const engine::Object& o, int axis) {
    if (const LayoutElement* e = Element(o)) {
        float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
        if (v >= 0)
            return v;
    }
    if (const LayoutController* g = Group(o))
        return std::max(0.0f, g->FlexibleSize(axis));
    return 0.0f;
}

std::vector<engine::Object*> LayoutUtility::LayoutChildren(const engine::Object& parent) {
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
