#include "activities/RegionStops.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "activities/ColorMapRegions.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusProxy.h"
#include "platform/ui/KeyboardFocus.h"
#include "platform/ui/UISystem.h"

namespace cueplay::activities {

namespace {
constexpr float MAP_HEIGHT = ColorMapRegions::HEIGHT;
}

RegionStops::~RegionStops() {
    Destroy();
}

void RegionStops::Build(const ColorMapRegions& regions, const engine::Rect& visible,
                        const std::vector<Stop>& stops, engine::Object* parent, Pick pick, Focus focus,
                        Open open, Shows shows) {
    Destroy();
    if (!parent)
        return;
    struct Found {
        int index;
        ColorMapRegions::Region region;
    };
    std::vector<Found> found;
    for (size_t i = 0; i < stops.size(); ++i) {
        // A colour named twice (a region under two names) is one place on the picture: the first
        // name is the one a click there finds.
        bool seen = std::any_of(stops.begin(), stops.begin() + static_cast<long>(i), [&](const Stop& s) {
            return ColorMapRegions::ParseColor(s.color) == ColorMapRegions::ParseColor(stops[i].color);
        });
        if (seen)
            continue;
        if (std::optional<ColorMapRegions::Region> r = regions.Find(stops[i].color, visible))
            found.push_back({static_cast<int>(i), *r});
    }
    // Reading order: by the rows the regions start in, then from the left.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        float rowA = std::floor(a.region.bounds.y / 40.0f);
        float rowB = std::floor(b.region.bounds.y / 40.0f);
        return rowA != rowB ? rowA < rowB : a.region.bounds.x < b.region.bounds.x;
    });
    auto shared = std::make_shared<Pick>(std::move(pick));
    auto onFocus = std::make_shared<Focus>(std::move(focus));
    auto isOpen = std::make_shared<Open>(std::move(open));
    auto showsAt = std::make_shared<Shows>(std::move(shows));
    for (const Found& f : found) {
        engine::Object* o =
            parent->GetWorld().CreateObject("Region " + stops[static_cast<size_t>(f.index)].name, parent);
        const engine::Rect& b = f.region.bounds;
        auto& rect = o->Rect();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetAnchoredPosition({b.x, MAP_HEIGHT - b.y - b.height});
        rect.SetSizeDelta({b.width, b.height});
        auto* proxy = o->AddComponent<ui::FocusProxy>();
        proxy->SetName(stops[static_cast<size_t>(f.index)].name);
        proxy->SetGroup(this);
        const engine::Vec2 inside = f.region.inside;
        const int index = f.index;
        // The screen point is worked out when it is used: the window may have been resized.
        engine::Handle<engine::Object> self(o);
        auto screenOf = [self, inside]() {
            engine::Object* object = self.Get();
            engine::Object* band = object ? object->Parent() : nullptr;
            ui::Canvas* canvas = band ? ui::Canvas::Of(band) : nullptr;
            if (!canvas)
                return engine::Vec2{0, 0};
            // The band's bottom-left corner on the canvas, and the point up from it (y up).
            engine::Vec2 origin = band->Rect().WorldCorners()[0];
            return canvas->CanvasToScreen(origin + engine::Vec2{inside.x, MAP_HEIGHT - inside.y});
        };
        ui::FocusProxy::Actions actions;
        actions.activate = [shared, screenOf] {
            if (*shared)
                (*shared)(screenOf());
        };
        actions.focus = [this, onFocus, index](bool on) {
            _focused = on ? index : (_focused == index ? -1 : _focused);
            if (*onFocus)
                (*onFocus)(index, on);
        };
        actions.canFocus = [isOpen] { return !*isOpen || (*isOpen)(); };
        actions.reachable = [showsAt, screenOf] { return !*showsAt || (*showsAt)(screenOf()); };
        proxy->SetActions(std::move(actions));
        _objects.emplace_back(o);
    }
}

void RegionStops::Destroy() {
    for (auto& handle : _objects) {
        if (engine::Object* o = handle.Get()) {
            // Gone from the keyboard at once, not at the end of the frame.
            if (ui::UISystem* system = ui::UISystem::Find();
                system && system->Focus().Focused() && system->Focus().Focused()->FocusObject() == o)
                system->Focus().ClearFocus();
            o->SetActive(false);
            o->GetWorld().Destroy(o);
        }
    }
    _objects.clear();
    _focused = -1;
}

}  // namespace cueplay::activities
