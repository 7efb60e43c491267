/*
 * Finds active objects, works out the screen point in their middle and tells whether a press there
 * would reach them. Nothing is kept between calls, so an answer holds only for the screen as it
 * stood when asked. PressPoint chains the parts: the object must be active, Middle gives the
 * point, and Pressable raycasts there and compares what was hit with the object.
 */
#include "app/ScreenObjects.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::app {

namespace {

bool Contains(const engine::Object& outer, const engine::Object* inner) {
    for (; inner; inner = inner->Parent())
        if (inner == &outer)
            return true;
    return false;
}

}  // namespace

engine::Object* ScreenObjects::FindActive(engine::World& world,
                                          const std::function<bool(engine::Object&)>& match) {
    return world.FindActive(match);
}

void ScreenObjects::ForEachActive(engine::World& world, const std::function<void(engine::Object&)>& visit) {
    // Answering false means no match, so the search runs on through the whole tree.
    FindActive(world, [&](engine::Object& o) {
        visit(o);
        return false;
    });
}

engine::Vec2 ScreenObjects::Middle(const engine::Object& o) {
    // Corners 0 and 2 are taken as the ends of a diagonal, so their mean is the centre: (100, 40)
    // and (300, 80) give (200, 60).
    auto corners = ui::Canvas::ScreenCorners(o);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

bool ScreenObjects::Pressable(const engine::Object& o, engine::Vec2 p) {
    ui::UISystem* system = ui::UISystem::Find();
    // Without a UI system no raycast can be made, and the press counts as reaching the object.
    if (!system)
        return true;
    ui::Graphic* hit = ui::EventSystem::Raycast(*system, p);
    if (!hit)
        return false;
    engine::Object* h = hit->GetObject();
    // A button may be hit through its label, and a label through the button around it. A sibling
    // drawn on top is neither, so it blocks the press.
    if (!Contains(o, h) && !Contains(*h, &o))
        return false;
    // The nearest Selectable from the hit object upwards decides; one further up is not asked.
    for (engine::Object* a = h; a; a = a->Parent())
        if (auto* selectable = a->GetComponent<ui::Selectable>())
            return selectable->IsInteractable();
    return true;
}

std::optional<engine::Vec2> ScreenObjects::PressPoint(const engine::Object& o) {
    if (!o.IsActiveInHierarchy())
        return std::nullopt;
    engine::Vec2 middle = Middle(o);
    if (!Pressable(o, middle))
        return std::nullopt;
    return middle;
}

std::optional<engine::Vec2> ScreenObjects::ScreenOfXML(engine::World& world, engine::Vec2 xml) {
    engine::Object* content = FindActive(world, [](engine::Object& o) { return o.Name() == "Content"; });
    ui::Canvas* canvas = content ? ui::Canvas::Of(content) : nullptr;
    if (!canvas)
        return std::nullopt;
    return canvas->CanvasToScreen(widgets::CoordsUtils::XMLToUICoords(xml));
}

std::string ScreenObjects::CoverAt(engine::Vec2 p) {
    ui::UISystem* system = ui::UISystem::Find();
    ui::Graphic* hit = system ? ui::EventSystem::Raycast(*system, p) : nullptr;
    return hit ? hit->GetObject()->Name() : std::string();
}

bool ScreenObjects::Painted(const engine::Object& o, const engine::Color& color) {
    if (!o.IsActiveInHierarchy())
        return false;
    if (auto* image = o.GetComponent<ui::Image>()) {
        engine::Color c = image->GetColor();
        if (image->IsEnabled() && std::fabs(c.r - color.r) < 0.01f && std::fabs(c.g - color.g) < 0.01f &&
            std::fabs(c.b - color.b) < 0.01f)
            return true;
    }
    // An image that is disabled or of another colour does not end the search. An inactive child
    // drops out with its whole subtree.
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (Painted(*o.GetChild(i), color))
            return true;
    return false;
}

}  // namespace cueplay::app
