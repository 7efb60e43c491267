#pragma once

#include <map>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

class UISystem;
class Graphic;

// Turns the frame's input snapshot into pointer events on the UI. The mouse hovers (enter and
// exit follow it); a touch enters at its press and exits at its release. In a frame with touches
// only the touches are handled, since the platform also reports the first finger as the mouse.
class EventSystem {
  public:
    // Screen pixels a pressed pointer must move before a drag starts (unless the drag handler
    // switches the threshold off).
    static constexpr float DRAG_THRESHOLD = 10.0f;

    // The topmost raycast target at a screen point over every canvas, or null.
    static Graphic* Raycast(UISystem& system, engine::Vec2 screenPoint);

    void Process(UISystem& system);
    // Whether any pointer is over a raycast target now (after this frame's processing).
    bool IsPointerOverUI(int pointerId = -1) const;
    const PointerEventData* Pointer(int pointerId) const;

  private:
    void ProcessPointer(UISystem& system, PointerEventData& data, engine::Vec2 position, bool pressed,
                        bool released, bool hovers);
    void UpdateHover(PointerEventData& data, engine::Object* target);
    void Press(PointerEventData& data, engine::Object* target);
    void Release(PointerEventData& data, engine::Object* target);
    void Drag(PointerEventData& data);

    std::map<int, PointerEventData> _pointers;
    std::map<int, std::vector<engine::Handle<engine::Object>>> _hovered;
    std::map<int, bool> _down;
};

}  // namespace cueplay::ui
