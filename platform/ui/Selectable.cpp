/*
 * Turns pointer, focus and interactable changes into one visual state and fades a graphic's tint
 * to match. The event handlers store a flag and then call ApplyState, which lets CurrentState rank
 * the flags and takes the matching colour from the ColorBlock. Those handlers and SetInteractable
 * fade over fadeDuration, while enabling, disabling and new colours or targets apply at once.
 */
#include "platform/ui/Selectable.h"

namespace cueplay::ui {

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable)
        return;
    _interactable = interactable;
    // A press held at this moment is dropped, so turning the widget back on does not show it as
    // pressed.
    if (!interactable)
        _pointerDown = false;
    ApplyState(false);
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    _targetGraphic = graphic;
    ApplyState(true);
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    ApplyState(true);
}

// The order of the tests decides: disabled hides a press, and a press hides the highlight.
Selectable::State Selectable::CurrentState() const {
    if (!_interactable)
        return State::Disabled;
    if (_pointerDown)
        return State::Pressed;
    return _pointerInside || _keyboardFocused ? State::Highlighted : State::Normal;
}

void Selectable::ApplyState(bool instant) {
    // The graphic may be added after the widget; until one is chosen, the object's own is used.
    if (!_targetGraphic && GetObject())
        _targetGraphic = GetComponent<Graphic>();
    Graphic* g = _targetGraphic.Get();
    if (!g || _transition != Transition::ColorTint)
        return;
    engine::Color c = _colors.normal;
    switch (CurrentState()) {
        case State::Normal:
            c = _colors.normal;
            break;
        case State::Highlighted:
            c = _colors.highlighted;
            break;
        case State::Pressed:
            c = _colors.pressed;
            break;
        case State::Disabled:
            c = _colors.disabled;
            break;
    }
    // The multiplier scales alpha too, so 0.5 turns opaque white into a half-transparent grey.
    float k = _colors.colorMultiplier;
    g->CrossFadeColor({c.r * k, c.g * k, c.b * k, c.a * k}, instant ? 0.0f : _colors.fadeDuration);
}

void Selectable::OnCreated() {
    if (!_targetGraphic)
        _targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnabled() {
    ApplyState(true);
}

void Selectable::OnDisabled() {
    // Cleared here so that enabling again starts without a leftover hover or press.
    _pointerInside = false;
    _pointerDown = false;
    ApplyState(true);
}

std::string Selectable::AccessibleName() const {
    return _accessibleName.empty() ? IFocusTarget::AccessibleName() : _accessibleName;
}

void Selectable::OnFocusGained() {
    _keyboardFocused = true;
    ApplyState(false);
}

void Selectable::OnFocusLost() {
    _keyboardFocused = false;
    ApplyState(false);
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    _pointerInside = true;
    ApplyState(false);
}

void Selectable::OnPointerExit(const PointerEventData&) {
    _pointerInside = false;
    ApplyState(false);
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (!_interactable)
        return;
    _pointerDown = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(const PointerEventData&) {
    _pointerDown = false;
    ApplyState(false);
}

}  // namespace cueplay::ui
