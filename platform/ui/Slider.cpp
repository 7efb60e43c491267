/*
 * Keeps a value between two bounds and maps it to and from positions along a track. Presses,
 * drags, keys and the value setters end in Set, which clamps, stores, moves the fill and handle
 * and then raises OnValueChanged if asked. ValueAtScreenPoint turns a pointer position into a
 * value, and UpdateVisuals goes the other way by writing anchors. A press sets _grabbed, which
 * OnDrag requires before it follows the pointer and OnPointerUp clears.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"

namespace cueplay::ui {

void Slider::SetMinValue(float v) {
    _minValue = v;
    // Set returns early when the value still fits, yet the value now sits at another fraction of
    // the range, so the visuals are refreshed separately. With value 5 and maximum 10, raising the
    // minimum from 0 to 4 moves the fraction from 0.5 to about 0.17.
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    _maxValue = v;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
    UpdateVisuals();
}

void Slider::SetDirection(Direction d) {
    _direction = d;
    UpdateVisuals();
}

// The bounds may come in either order, but std::clamp needs the lower one first. Rounding sends
// halves away from zero, so 2.5 becomes 3.
float Slider::Clamped(float v) const {
    float lo = std::min(_minValue, _maxValue);
    float hi = std::max(_minValue, _maxValue);
    v = std::clamp(v, lo, hi);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    float clamped = Clamped(v);
    // Compared after clamping, so pushing past an end where the value already sits raises no
    // event.
    if (clamped == _value)
        return;
    // Stored before the event, so a listener that reads Value() gets the new one.
    _value = clamped;
    UpdateVisuals();
    if (notify)
        OnValueChanged.Invoke(_value);
}

float Slider::NormalizedValue() const {
    // Equal bounds would divide by zero below.
    if (_maxValue == _minValue)
        return 0.0f;
    return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(_minValue + (_maxValue - _minValue) * t);
}

void Slider::SetHandleRect(engine::Object* handle) {
    _handleRect = handle;
    UpdateVisuals();
}

void Slider::SetFillRect(engine::Object* fill) {
    _fillRect = fill;
    UpdateVisuals();
}

float Slider::KeyStep() const {
    if (_keyStep > 0)
        return _keyStep;
    return _wholeNumbers ? 1.0f : std::fabs(_maxValue - _minValue) / 20.0f;
}

bool Slider::OnFocusKey(const engine::KeyPress& key) {
    if (!IsInteractive())
        return false;
    if (key.key == engine::Key::Home || key.key == engine::Key::End) {
        SetValue(key.key == engine::Key::Home ? _minValue : _maxValue);
        return true;
    }
    engine::Vec2 arrow;
    switch (key.key) {
        case engine::Key::Up:
            arrow = {0, 1};
            break;
        case engine::Key::Down:
            arrow = {0, -1};
            break;
        case engine::Key::Left:
            arrow = {-1, 0};
            break;
        case engine::Key::Right:
            arrow = {1, 0};
            break;
        default:
            return false;
    }
    // The way the value grows on screen, the slider's rotation included.
    engine::Vec2 grows{1, 0};
    if (engine::Object* area = TrackArea(); area && Canvas::Of(area)) {
        auto c = Canvas::ScreenCorners(*area);
        grows = Axis() == 0 ? c[3] - c[0] : c[1] - c[0];
        if (Reversed())
            grows = grows * -1.0f;
    } else if (Axis() == 1) {
        grows = {0, Reversed() ? -1.0f : 1.0f};
    }
    float length = std::hypot(grows.x, grows.y);
    // Projecting the arrow on the growth direction gives 1 along it, -1 against it and 0 across
    // it. On an unturned left-to-right slider Right gives 1, while Up gives 0 and is settled by
    // the fixed rule below.
    float along = length > 0 ? (arrow.x * grows.x + arrow.y * grows.y) / length : 0;
    // An arrow across the track: up and right raise, as they do on most sliders.
    int sign = std::fabs(along) > 0.3f
                   ? (along > 0 ? 1 : -1)
                   : (key.key == engine::Key::Up || key.key == engine::Key::Right ? 1 : -1);
    SetValue(_value + static_cast<float>(sign) * KeyStep());
    return true;
}

int Slider::Axis() const {
    return _direction == Direction::LeftToRight || _direction == Direction::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return _direction == Direction::RightToLeft || _direction == Direction::TopToBottom;
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    if (Reversed())
        t = 1.0f - t;
    // Writes only the coordinate on the slider's axis; the anchors are read first so that the
    // other axis keeps its layout.
    auto set = [this](engine::Vec2& v, float value) { (Axis() == 0 ? v.x : v.y) = value; };
    if (engine::Object* fill = _fillRect.Get()) {
        engine::Vec2 lo = fill->Rect().AnchorMin();
        engine::Vec2 hi = fill->Rect().AnchorMax();
        // A reversed fill grows from the far end: at a fraction of 0.25, t is 0.75, the fill spans
        // 0.75 to 1 and the handle stands at 0.75.
        if (Reversed()) {
            set(lo, t);
            set(hi, 1.0f);
        } else {
            set(lo, 0.0f);
            set(hi, t);
        }
        fill->Rect().SetAnchors(lo, hi);
    }
    if (engine::Object* handle = _handleRect.Get()) {
        engine::Vec2 lo = handle->Rect().AnchorMin();
        engine::Vec2 hi = handle->Rect().AnchorMax();
        set(lo, t);
        set(hi, t);
        handle->Rect().SetAnchors(lo, hi);
    }
}

engine::Object* Slider::TrackArea() const {
    if (engine::Object* handle = _handleRect.Get(); handle && handle->Parent())
        return handle->Parent();
    if (engine::Object* fill = _fillRect.Get(); fill && fill->Parent())
        return fill->Parent();
    return GetObject();
}

float Slider::ValueAtScreenPoint(engine::Vec2 screenPoint) const {
    engine::Object* area = TrackArea();
    Canvas* canvas = Canvas::Of(area);
    engine::Vec2 canvasPoint = canvas ? canvas->ScreenToCanvas(screenPoint) : screenPoint;
    // Local space follows the slider's rotation, so a turned slider reads along its own axis.
    engine::Vec2 local = area->Rect().WorldToLocal(canvasPoint);
    engine::Rect r = area->Rect().LocalRect();
    float t = Axis() == 0 ? (r.width > 0 ? (local.x - r.x) / r.width : 0.0f)
                          : (r.height > 0 ? (local.y - r.y) / r.height : 0.0f);
    // A drag beyond the track stays at its end. With the local rectangle starting at -100 and 200
    // wide, a point at 50 gives 0.75, or 0.25 when reversed.
    t = std::clamp(t, 0.0f, 1.0f);
    if (Reversed())
        t = 1.0f - t;
    return Clamped(_minValue + (_maxValue - _minValue) * t);
}

void Slider::FollowPointer(engine::Vec2 screenPoint) {
    SetValue(ValueAtScreenPoint(screenPoint));
}

void Slider::OnPointerDown(const PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!IsInteractive())
        return;
    // Set before the value moves, so listeners hear the press first and the value change after it.
    _grabbed = true;
    OnPointerPressed.Invoke();
    FollowPointer(data.position);
}

void Slider::OnPointerUp(const PointerEventData& data) {
    Selectable::OnPointerUp(data);
    // Pairs each release event with an accepted press, even if the slider stopped being
    // interactive in between.
    if (!_grabbed)
        return;
    _grabbed = false;
    OnPointerReleased.Invoke();
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) {
    // Without the threshold even a small movement counts as a drag, so the handle follows at once.
    data.useDragThreshold = false;
}

void Slider::OnDrag(const PointerEventData& data) {
    if (_grabbed && IsInteractive())
        FollowPointer(data.position);
}

void Slider::OnEnabled() {
    Selectable::OnEnabled();
    // Brings the stored value into range without raising OnValueChanged.
    _value = Clamped(_value);
    UpdateVisuals();
}

}  // namespace cueplay::ui
