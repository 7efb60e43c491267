#pragma once

#include <functional>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Math.h"
#include "platform/ui/PointerHandlers.h"

namespace cueplay::widgets {

// An answer option the learner clicks, hovers or drags. It places itself by lesson XML or UI
// coordinates (its anchor is the bottom-left corner of its parent, its pivot its centre), turns a
// touch or click into a callback with its anchored position, follows a finger while dragged, and
// can be disabled. Several draggable buttons may overlap: a touch start registers each with the
// mobile UI controller, which starts the drag of the topmost one.
class ActivityButton : public engine::Component,
                       public ui::IPointerEnterHandler,
                       public ui::IPointerExitHandler,
                       public ui::IPointerDownHandler {
  public:
    using PositionCallback = std::function<void(engine::Vec2)>;
    using Callback = std::function<void()>;

    // The button being dragged anywhere on the screen, or null.
    static ActivityButton* GrabbedButton();
    static void Reset();

    engine::Object* RectTransform() const { return GetObject(); }
    bool IsDisabled() const { return _isDisabled; }
    engine::Vec2 StartPos() const { return _startPos; }
    bool IsDraggable() const { return _draggable; }
    bool IsBeingDragged() const { return _isBeingDragged; }
    // Where the finger (or mouse) that carried the button was when it last moved or lifted, in
    // screen pixels: the point a drop is judged at when the item itself is not the measure.
    engine::Vec2 DropScreenPosition() const { return _dropScreenPos; }

    void Init(bool draggable, PositionCallback onClick);
    void Init(bool draggable, PositionCallback onDragEnd, PositionCallback onDragStart);
    void Init(bool draggable, PositionCallback onDragEnd, PositionCallback onDragStart, Callback onHoverStart,
              Callback onHoverEnd);

    void SetPosition(engine::Vec2 xmlPosition);
    void SetPositionCenter(engine::Vec2 xmlPosition);
    void SetUIPos(engine::Vec2 uiPos);
    void Disable();
    void Enable();
    void ResetButton();
    void DoStartDragMobile();

    // The look hooks, in this order; the base does nothing. The enabled and disabled looks are
    // named apart from the component's OnEnabled / OnDisabled: those run whenever the button's
    // object is shown or hidden, and must not repaint an answer that is on display.
    virtual void OnPointerEnter() {}
    virtual void OnPointerExit() {}
    virtual void ShowDisabled() {}
    virtual void ShowEnabled() {}
    virtual void OnStartDrag() {}
    virtual void OnStopDrag() {}
    virtual void ShowHighlight() {}
    virtual void ShowAnswer(bool /*wasCorrect*/) {}
    virtual void HideHighlight() {}

    void OnPointerEnter(const ui::PointerEventData& data) override;
    void OnPointerExit(const ui::PointerEventData& data) override;
    void OnPointerDown(const ui::PointerEventData& data) override;

  protected:
    void OnFrame() override;
    void OnDestroyed() override;
    engine::Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(engine::Vec2 p);
    // The button's rectangle anchored at its parent's bottom-left corner, pivot at its centre.
    void UseBottomLeftAnchor();

  private:
    static bool IsUIOpen();
    // This frame's state of the finger that carries (or is about to carry) the button.
    std::optional<engine::Touch> OwnTouch() const;

    bool _draggable = false;
    PositionCallback _onClick;
    PositionCallback _onDragStart;
    Callback _onHoverStart;
    Callback _onHoverEnd;
    bool _isDisabled = false;
    bool _isBeingDragged = false;
    engine::Vec2 _dragOffset;
    engine::Vec2 _startPos;
    int _touchId = 0;
    engine::Vec2 _dropScreenPos;
};

}  // namespace cueplay::widgets
