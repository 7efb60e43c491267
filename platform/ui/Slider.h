#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::engine {
class Object;
}

namespace cueplay::ui {

// A value between a minimum and a maximum chosen by dragging a handle along a track. The handle
// sits inside a handle area (its parent rectangle) at the value's fraction; the fill rectangle's
// far edge follows it. Pressing anywhere on the slider moves the handle there and dragging keeps
// it under the pointer, whatever the slider's rotation. With the keyboard focus the arrows step the
// value (the arrow pointing the way the value grows on screen raises it, the opposite one lowers it),
// Home and End go to the ends.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
  public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> OnValueChanged;
    UIEvent<> OnPointerPressed;   // the learner grabbed the slider
    UIEvent<> OnPointerReleased;  // and let go

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    Direction GetDirection() const { return _direction; }
    void SetDirection(Direction d);

    float Value() const { return _value; }
    // Clamps (and rounds, for whole numbers); raises OnValueChanged when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    engine::Object* HandleRect() const { return _handleRect.Get(); }
    void SetHandleRect(engine::Object* handle);
    engine::Object* FillRect() const { return _fillRect.Get(); }
    void SetFillRect(engine::Object* fill);

    // The value a screen point would choose (the point's fraction along the handle area).
    float ValueAtScreenPoint(engine::Vec2 screenPoint) const;
    // How far an arrow key moves the value: 1 for whole numbers, else a twentieth of the range,
    // unless set (0 goes back to that).
    float KeyStep() const;
    void SetKeyStep(float step) { _keyStep = step; }
    bool OnFocusKey(const engine::KeyPress& key) override;

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

  protected:
    void OnEnabled() override;

  private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(engine::Vec2 screenPoint);
    engine::Object* TrackArea() const;
    int Axis() const;
    bool Reversed() const;

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    Direction _direction = Direction::LeftToRight;
    engine::Handle<engine::Object> _handleRect;
    engine::Handle<engine::Object> _fillRect;
    bool _grabbed = false;
    float _keyStep = 0.0f;
};

}  // namespace cueplay::ui
