#include "app/ScreenObjects.h"

#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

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
    FindActive(world, [&](engine::Object& o) {
        visit(o);
        return false;
    });
}

engine::Vec2 ScreenObjects::Middle(const engine::Object& o) {
    auto corners = ui::Canvas::ScreenCorners(o);
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

bool ScreenObjects::Pressable(const engine::Object& o, engine::Vec2 p) {
    ui::UISystem* system = ui::UISystem::Find();
    if (!system)
        return true;
    ui::Graphic* hit = ui::EventSystem::Raycast(*system, p);
    if (!hit)
        return false;
    engine::Object* h = hit->GetObject();
    if (!Contains(o, h) && !Contains(*h, &o))
        return false;
    for (engine::Object* a = h; a; a = a->Parent())
        if (auto* selectable = a->GetComponent<ui::Selectable>())
            return selectable->IsInteractable();
    return true;
}

}  // namespace cueplay::app
