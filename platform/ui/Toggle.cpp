/*
 * Keeps an on/off state and enables the check graphic to match it; clicks and keys go through
 * SetIsOn, which tells listeners only of real changes.
 */
#include "platform/ui/Toggle.h"

namespace cueplay::ui {

void Toggle::SetIsOn(bool on) {
    if (on == _isOn)
        return;
    SetIsOnWithoutNotify(on);
    OnValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowState();
}

void Toggle::SetCheckGraphic(Graphic* graphic) {
    _graphic = graphic;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = _graphic.Get())
        g->SetEnabled(_isOn);
}

void Toggle::OnEnabled() {
    Selectable::OnEnabled();
    ShowState();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractive())
        SetIsOn(!_isOn);
}

bool Toggle::OnFocusKey(const engine::KeyPress& key) {
    if (key.key != engine::Key::Enter && key.key != engine::Key::Space)
        return false;
    // A held key flips the toggle once; its repeats still count as handled, as does a press while
    // not interactive.
    if (!key.repeat && IsInteractive())
        SetIsOn(!_isOn);
    return true;
}

}  // namespace cueplay::ui
