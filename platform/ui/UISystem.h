#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::ui {

class Canvas;
class Graphic;
class InputField;

// The UI of one world: its canvases, the renderer they draw with, the event system, and the
// three frame steps the UI adds to the loop (in the layout stage: pointer and key events, then
// layout; in the render stage: drawing). Made on first use as a world service; a world that never
// sets a renderer runs with the headless one.
class UISystem {
  public:
    UISystem();
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // The current world's UI, made on first use.
    static UISystem& Get();
    static UISystem* Find();

    void SetRenderer(std::shared_ptr<render::Renderer> renderer);
    render::Renderer& Renderer();
    render::FontLibrary& Fonts() { return Renderer().Fonts(); }
    EventSystem& Events() { return _events; }

    // Colour of the borders around the design area (and behind everything).
    engine::Color BorderColor() const { return _borderColor; }
    void SetBorderColor(engine::Color c) { _borderColor = c; }

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);
    // Live, enabled canvases in drawing order (sort order, then the order they were enabled).
    std::vector<Canvas*> Canvases() const;

    // Every enabled graphic of a canvas in drawing order (children after their parent, siblings
    // in order), skipping inactive branches, with the part of the canvas it may show through the
    // masks above it (canvas units; none when nothing masks it).
    using GraphicVisitor = std::function<void(Graphic&, const std::optional<engine::Rect>& clip)>;
    static void VisitGraphics(Canvas& canvas, const GraphicVisitor& visit);

    // The field that receives typed text, if any.
    InputField* FocusedField() const;
    void SetFocusedField(InputField* field);

    // The frame steps; public so benchmarks and tests can run one on its own.
    void DispatchEvents();
    void LayoutPass();
    void Draw();

  private:
    engine::World* _world;
    std::shared_ptr<render::Renderer> _renderer;
    std::vector<engine::Handle<Canvas>> _canvases;
    EventSystem _events;
    engine::Handle<InputField> _focused;
    engine::Color _borderColor{0, 0, 0, 1};
    int _layoutStage = 0;
    int _renderStage = 0;
};

}  // namespace cueplay::ui
