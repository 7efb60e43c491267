/*
 * Fits the fixed design area onto the screen and converts points between the two. MappingFor
 * computes the scale and offset, and Mapping feeds it the current screen size. Corner and hit
 * tests use the mapping of the root's canvas, or take canvas units as pixels when there is none.
 * While enabled, the component is registered with UISystem.
 */
#include "platform/ui/Canvas.h"

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/UISystem.h"

namespace cueplay::ui {

CanvasMapping Canvas::MappingFor(int w, int h, float orthographicSize) {
    CanvasMapping m;
    if (w <= 0 || h <= 0)
        return m;
    // Same test and integer border as the lesson coordinates: wider than 854:520 means side
    // borders, otherwise top and bottom ones (0 at exactly 854:520).
    bool wider = static_cast<float>(w) / static_cast<float>(h) > 1.6423076f;
    int areaW = w;
    int areaH = h;
    engine::Vec2 origin;
    if (wider) {
        // At 1920 x 1080 the integer division gives 1080 * 854 / 520 = 1773, so the border is
        // (1920 - 1773) / 2 = 73 and the area is 1774 pixels wide.
        int border = (w - h * 854 / 520) / 2;
        areaW = w - 2 * border;
        origin = {static_cast<float>(border), 0.0f};
    } else {
        int border = (h - w * 520 / 854) / 2;
        areaH = h - 2 * border;
        origin = {0.0f, static_cast<float>(border)};
    }
    // An orthographic size of 520 gives a zoom of 0.5, which shows the design area at half size
    // around the same centre.
    float zoom = DEFAULT_ORTHOGRAPHIC_SIZE / orthographicSize;
    // The axes are scaled separately because whole-pixel borders can leave the area slightly off
    // the design's aspect.
    engine::Vec2 fit{static_cast<float>(areaW) / REFERENCE_WIDTH,
                     static_cast<float>(areaH) / REFERENCE_HEIGHT};
    m.scale = fit * zoom;
    engine::Vec2 centre = origin + engine::Vec2{static_cast<float>(areaW), static_cast<float>(areaH)} * 0.5f;
    m.offset = centre - engine::Vec2::Scale(engine::Vec2{REFERENCE_WIDTH, REFERENCE_HEIGHT} * 0.5f, m.scale);
    if (zoom == 1.0f)
        m.offset = origin;  // exact, no rounding through the centre
    return m;
}

CanvasMapping Canvas::Mapping() const {
    engine::World* world = engine::World::Current();
    if (!world)
        return {};
    return MappingFor(world->Screen().width, world->Screen().height, _orthographicSize);
}

Canvas* Canvas::Of(const engine::Object* object) {
    if (!object)
        return nullptr;
    const engine::Object* root = object;
    // Only the topmost object is asked, so a Canvas placed lower in the tree is not found from its
    // children.
    while (root->Parent())
        root = root->Parent();
    return root->GetComponent<Canvas>();
}

std::array<engine::Vec2, 4> Canvas::ScreenCorners(const engine::Object& rect) {
    auto corners = rect.Rect().WorldCorners();
    Canvas* canvas = Of(&rect);
    CanvasMapping m = canvas ? canvas->Mapping() : CanvasMapping{};
    for (auto& c : corners)
        c = m.ToScreen(c);
    return corners;
}

bool Canvas::RectangleContainsScreenPoint(const engine::Object& rect, engine::Vec2 screenPoint) {
    Canvas* canvas = Of(&rect);
    engine::Vec2 p = canvas ? canvas->ScreenToCanvas(screenPoint) : screenPoint;
    return rect.Rect().ContainsWorldPoint(p);
}

void Canvas::FitRect() {
    auto& rect = GetObject()->Rect();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({REFERENCE_WIDTH, REFERENCE_HEIGHT});
    rect.SetRotation(0);
    rect.SetScale({1, 1});
}

void Canvas::OnCreated() {
    if (GetObject()->Parent())
        engine::Log::Warning("Canvas on " + GetObject()->Path() +
                             " is not on a root object; what is under it is placed by the root's canvas");
    FitRect();
}

void Canvas::OnEnabled() {
    UISystem::Get().AddCanvas(this);
}

void Canvas::OnDisabled() {
    // Find can give null, and then there is no system to unregister from.
    if (auto* system = UISystem::Find())
        system->RemoveCanvas(this);
}

}  // namespace cueplay::ui
