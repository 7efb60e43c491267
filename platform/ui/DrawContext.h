#pragma once

#include "platform/engine/Object.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace cueplay::ui {

// What a graphic draws with: the renderer and where its canvas lands on the screen.
class DrawContext {
  public:
    DrawContext(render::Renderer& renderer, CanvasMapping mapping) : _renderer(renderer), _mapping(mapping) {}

    render::Renderer& Renderer() const { return _renderer; }
    const CanvasMapping& Mapping() const { return _mapping; }
    // A point in an object's local space (pivot at the origin) in screen pixels.
    engine::Vec2 LocalToScreen(const engine::Object& object, engine::Vec2 local) const {
        return _mapping.ToScreen(object.Rect().LocalToWorld(local));
    }

  private:
    render::Renderer& _renderer;
    CanvasMapping _mapping;
};

}  // namespace cueplay::ui
