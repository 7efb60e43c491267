/*
 * Runs the UI of a world as frame stages. The Layout stage first lets pointer events and typed
 * keys change the state, then fits and lays out the active canvases; the Render stage walks the
 * same canvases in sort order and draws their graphics. Canvases and the focused field are held
 * through handles that are checked at each use. A renderer is made on demand if none was set.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectMask.h"

namespace cueplay::ui {

UISystem::UISystem() : _world(engine::World::Current()) {
    if (!_world)
        return;
    _layoutStage = _world->AddStage(engine::FrameStage::Layout, [this] {
        // Events come first so that what they change is laid out in the same frame.
        DispatchEvents();
        LayoutPass();
    });
    _renderStage = _world->AddStage(engine::FrameStage::Render, [this] { Draw(); });
}

UISystem::~UISystem() {
    // Comparing the pointers first avoids calls on a world that is no longer current.
    if (_world && engine::World::Current() == _world) {
        _world->RemoveStage(_layoutStage);
        _world->RemoveStage(_renderStage);
    }
    if (_renderer) {
        _renderer->SetTextInputActive(false);
        _renderer->Detach();
    }
}

UISystem& UISystem::Get() {
    return engine::World::Current()->Service<UISystem>();
}

UISystem* UISystem::Find() {
    engine::World* world = engine::World::Current();
    return world ? world->FindService<UISystem>() : nullptr;
}

void UISystem::SetRenderer(std::shared_ptr<render::Renderer> renderer) {
    if (_renderer)
        _renderer->Detach();
    _renderer = std::move(renderer);
    if (_renderer && _world)
        _renderer->Attach(*_world);
}

render::Renderer& UISystem::Renderer() {
    if (!_renderer)
        SetRenderer(std::make_shared<render::HeadlessRenderer>());
    return *_renderer;
}

void UISystem::AddCanvas(Canvas* canvas) {
    for (auto& h : _canvases) {
        if (h.Get() == canvas)
            return;
    }
    _canvases.emplace_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(_canvases, [canvas](const engine::Handle<Canvas>& h) { return !h || h.Get() == canvas; });
}

std::vector<Canvas*> UISystem::Canvases() const {
    std::vector<Canvas*> out;
    for (auto& h : _canvases) {
        if (Canvas* c = h.Get(); c && c->IsActiveAndEnabled())
            out.push_back(c);
    }
    // A stable sort keeps the order of adding on a tie: sort orders 1, 0, 1 for A, B, C give B, A,
    // C.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    return out;
}

namespace {
void Visit(engine::Object& object, const UISystem::GraphicVisitor& visit, std::optional<engine::Rect> clip) {
    if (!object.IsActiveSelf() || object.IsPendingDestroy())
        return;
    // Masks get a pass of their own so that one listed after a graphic on the same object still
    // clips it. Since clip is passed by value, the narrowing reaches the children but not the
    // siblings.
    for (auto& c : object.Components()) {
        if (auto* mask = dynamic_cast<RectMask*>(c.get()); mask && mask->IsEnabled())
            clip = mask->Cut(clip);
    }
    for (auto& c : object.Components()) {
        if (!c->IsEnabled() || c->IsPendingDestroy())
            continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()))
            visit(*g, clip);
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Visit(*object.GetChild(i), visit, clip);
}
}  // namespace

void UISystem::VisitGraphics(Canvas& canvas, const GraphicVisitor& visit) {
    Visit(*canvas.GetObject(), visit, std::nullopt);
}

InputField* UISystem::FocusedField() const {
    return _focused.Get();
}

void UISystem::SetFocusedField(InputField* field) {
    InputField* previous = _focused.Get();
    if (previous == field)
        return;
    // Set before LoseFocus runs, so code called from there already sees the new field.
    _focused = field;
    if (previous)
        previous->LoseFocus();
    // Clearing the focus does not make a renderer just to switch text input off.
    if (_renderer || field)
        Renderer().SetTextInputActive(field != nullptr);
}

void UISystem::DispatchEvents() {
    _events.Process(*this);
    auto keys = Renderer().Keys().Take();
    // Read after the events, which may have moved the focus. A field that is no longer active
    // loses the focus here and gets none of the keys.
    InputField* field = _focused.Get();
    if (field && !field->IsActiveAndEnabled()) {
        SetFocusedField(nullptr);
        field = nullptr;
    }
    if (field && !keys.empty())
        field->HandleKeys(keys);
}

void UISystem::LayoutPass() {
    for (Canvas* canvas : Canvases()) {
        canvas->FitRect();
        LayoutRebuilder::LayoutPass(*canvas->GetObject());
    }
}

void UISystem::Draw() {
    render::Renderer& r = Renderer();
    r.BeginFrame(_borderColor);
    for (Canvas* canvas : Canvases()) {
        CanvasMapping mapping = canvas->Mapping();
        DrawContext context(r, mapping);
        VisitGraphics(*canvas, [&](Graphic& g, const std::optional<engine::Rect>& clip) {
            if (clip) {
                engine::Vec2 lo = mapping.ToScreen(clip->Min());
                engine::Vec2 hi = mapping.ToScreen(clip->Max());
                r.SetClip(engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
            } else {
                r.SetClip(std::nullopt);
            }
            g.Draw(context);
        });
        // Without this the last graphic's mask would stay set after the canvas is done.
        r.SetClip(std::nullopt);
    }
    r.EndFrame();
}

}  // namespace cueplay::ui
