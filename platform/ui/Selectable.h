#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/FocusTarget.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"

namespace cueplay::ui {

// The tints of a colour-tint transition, multiplied onto the target graphic's colour.
struct ColorBlock {
    engine::Color normal = engine::Color::White();
    engine::Color highlighted = engine::Color::Rgba8(245, 245, 245);
    engine::Color pressed = engine::Color::Rgba8(200, 200, 200);
    engine::Color disabled = engine::Color::Rgba8(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;  // seconds, unscaled
};

// The shared part of every widget the learner operates: whether it is interactable, its state
// (normal, highlighted under the pointer or while it has the keyboard focus, pressed, disabled)
// and the colour-tint transition that shows the state on a target graphic (by default the graphic
// on the same object). Every interactable widget takes the keyboard focus.
class Selectable : public engine::Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IFocusTarget {
  public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool IsInteractable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable, and active and enabled.
    bool IsInteractive() const { return _interactable && IsActiveAndEnabled(); }

    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& Colors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition t) { _transition = t; }

    State CurrentState() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }

    void OnPointerEnter(const PointerEventData& data) override;
    void OnPointerExit(const PointerEventData& data) override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // The name read out for the widget: the one given, else its label's text.
    void SetAccessibleName(std::string name) { _accessibleName = std::move(name); }
    std::string AccessibleName() const override;
    bool CanTakeFocus() const override { return IsInteractive(); }
    engine::Object* FocusObject() const override { return GetObject(); }
    void OnFocusGained() override;
    void OnFocusLost() override;
    bool HasKeyboardFocus() const { return _keyboardFocused; }

  protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void ApplyState(bool instant);

  private:
    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    engine::Handle<Graphic> _targetGraphic;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _keyboardFocused = false;
    std::string _accessibleName;
};

}  // namespace cueplay::ui
