#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace cueplay::ui {

class DrawContext;

// Anything the canvas draws: a colour (with alpha), whether it takes pointer input, and a tint
// that widgets cross-fade on top of the colour without changing it (so a button's pressed tint
// and a fade of the colour's alpha do not fight).
class Graphic : public engine::Component {
  public:
    engine::Color GetColor() const { return _color; }
    void SetColor(engine::Color color) { _color = color; }
    float Alpha() const { return _color.a; }
    void SetAlpha(float alpha) { _color.a = alpha; }

    bool IsRaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

    // Fades the tint to `target` over `duration` seconds of unscaled time (0: at once).
    void CrossFadeColor(engine::Color target, float duration);
    engine::Color Tint() const;
    // Colour and tint together, as drawn.
    engine::Color DrawColor() const;

    // Whether a canvas point hits this graphic (its rectangle, rotation included).
    virtual bool Raycast(engine::Vec2 canvasPoint) const;
    virtual void Draw(DrawContext& context) = 0;

    // Sizes this graphic asks a layout for (canvas units); 0 when it has no opinion.
    virtual float PreferredWidth() const { return 0.0f; }
    virtual float PreferredHeight() const { return 0.0f; }

  private:
    engine::Color _color = engine::Color::White();
    bool _raycastTarget = true;
    engine::Color _tintFrom = engine::Color::White();
    engine::Color _tintTo = engine::Color::White();
    double _tintStart = 0.0;
    float _tintDuration = 0.0f;
};

}  // namespace cueplay::ui
