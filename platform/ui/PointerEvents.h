#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::ui {

// Pointer events of an object as observer lists, for code that wires behaviour to an object
// without a widget class of its own (a scene builder, a hover tip).
class PointerEvents : public engine::Component,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
  public:
    UIEvent<const PointerEventData&> OnEnter;
    UIEvent<const PointerEventData&> OnExit;
    UIEvent<const PointerEventData&> OnDown;
    UIEvent<const PointerEventData&> OnUp;
    UIEvent<const PointerEventData&> OnClick;

    void OnPointerEnter(const PointerEventData& d) override { OnEnter.Invoke(d); }
    void OnPointerExit(const PointerEventData& d) override { OnExit.Invoke(d); }
    void OnPointerDown(const PointerEventData& d) override { OnDown.Invoke(d); }
    void OnPointerUp(const PointerEventData& d) override { OnUp.Invoke(d); }
    void OnPointerClick(const PointerEventData& d) override { OnClick.Invoke(d); }
};

}  // namespace cueplay::ui
