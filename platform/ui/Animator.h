#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::ui {

// A two-state animation driven by one boolean parameter (a slide-in panel: "isVisible" false is
// off-screen, true is in place). Setting the parameter moves the object's anchored position and
// scale from wherever they are to the other state's values over the duration, eased at both
// ends; the first frame snaps to the parameter's state.
class Animator : public engine::Component {
  public:
    struct State {
        engine::Vec2 anchoredPosition;
        engine::Vec2 scale{1, 1};
    };

    UIEvent<bool> OnStateReached;  // the parameter's value, once its state is reached

    const std::string& ParameterName() const { return _parameter; }
    void SetParameterName(std::string name) { _parameter = std::move(name); }
    void SetStates(State whenFalse, State whenTrue) {
        _states[0] = whenFalse;
        _states[1] = whenTrue;
    }
    const State& StateFor(bool value) const { return _states[value ? 1 : 0]; }
    float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds < 0 ? 0 : seconds; }
    bool AnimatesPosition() const { return _animatePosition; }
    bool AnimatesScale() const { return _animateScale; }
    void SetAnimated(bool position, bool scale) {
        _animatePosition = position;
        _animateScale = scale;
    }

    // Sets the parameter; a name this animator does not have is reported and ignored.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool IsInTransition() const { return _progress < 1.0f; }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void Apply(float t);

    std::string _parameter = "isVisible";
    bool _value = false;
    State _states[2];
    float _duration = 0.25f;
    bool _animatePosition = true;
    bool _animateScale = false;
    float _progress = 1.0f;
    State _from;
};

}  // namespace cueplay::ui
