#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::ui {

// An on/off switch: a click, or Enter or Space while it has the keyboard focus, flips it; its
// graphic (the check mark) shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<bool> OnValueChanged;

    bool IsOn() const { return _isOn; }
    // Raises OnValueChanged when the state changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    Graphic* CheckGraphic() const { return _graphic.Get(); }
    void SetCheckGraphic(Graphic* graphic);

    void OnPointerClick(const PointerEventData& data) override;
    bool OnFocusKey(const engine::KeyPress& key) override;

  protected:
    void OnEnabled() override;

  private:
    void ShowState();

    bool _isOn = false;
    engine::Handle<Graphic> _graphic;
};

}  // namespace cueplay::ui
