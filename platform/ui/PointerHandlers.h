#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

// One pointer's state as the event system hands it to handlers. The mouse is pointer -1; each
// touch is its finger id.
struct PointerEventData {
    int pointerId = -1;
    engine::Vec2 position;                           // screen pixels, origin bottom-left
    engine::Vec2 delta;                              // since the last frame
    engine::Vec2 pressPosition;                      // where the press began
    engine::Handle<engine::Object> pointerEnter;     // the topmost target under the pointer
    engine::Handle<engine::Object> pointerPress;     // what took the press
    engine::Handle<engine::Object> rawPointerPress;  // the target under the pointer at the press
    engine::Handle<engine::Object> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
};

// A component receives an event by implementing its interface. Events go to the topmost raycast
// target under the pointer and, when it has no handler for that event, to its nearest ancestor
// that has one; enter and exit reach every object of the hovered branch.
class IPointerEnterHandler {
  public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class IPointerExitHandler {
  public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
// Called on the drag handler at the press; it may switch the drag threshold off (sliders).
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace cueplay::ui
