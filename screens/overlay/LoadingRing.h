#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"

namespace cueplay::screens {

// The ring of the loading form: a radially filled image that fills, then fades, in a loop (steps
// per frame, not per second), or shows a fill and an opacity set from outside.
class LoadingRing : public engine::Component {
  public:
    enum class State { FadeIn = 0, FadeOut = 1 };
    enum class Mode { Constant = 0, Value = 1 };

    float deltaIn = 0.016f;
    float deltaOut = 0.04f;
    Mode currentMode = Mode::Constant;

    void SetWheelFill(float val);
    void SetWheelAlpha(float val);

    float FillValue() const { return fillValue; }
    State CurrentState() const { return currentState; }

  protected:
    void OnEnabled() override;
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    ui::Image* Wheel();

    engine::Handle<ui::Image> wheel;
    float fillValue = 0.0f;
    engine::Color c = engine::Color::White();
    State currentState = State::FadeIn;
};

}  // namespace cueplay::screens
