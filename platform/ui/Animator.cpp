/*
 * Eases an object between two stored poses chosen by one boolean. SetBool records the starting
 * pose and resets _progress; OnFrame advances it and has Apply write the blended pose, until
 * _progress reaches 1 and OnStateReached fires.
 */
#include "platform/ui/Animator.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace cueplay::ui {

void Animator::SetBool(std::string_view name, bool value) {
    if (name != _parameter) {
        engine::Log::Warning("Animator on " + GetObject()->Path() + " has no parameter \"" +
                             std::string(name) + "\"");
        return;
    }
    if (value == _value)
        return;
    _value = value;
    auto& rect = GetObject()->Rect();
    // Starting from the pose shown now lets a change in mid-transition turn back without a jump.
    _from = {rect.AnchoredPosition(), rect.Scale()};
    _progress = _duration > 0 ? 0.0f : 1.0f;
    // With a zero duration the new state is applied and announced inside this call.
    if (_progress >= 1.0f) {
        Apply(1.0f);
        OnStateReached.Invoke(_value);
    }
}

bool Animator::GetBool(std::string_view name) const {
    return name == _parameter && _value;
}

void Animator::Apply(float t) {
    const State& to = _states[_value ? 1 : 0];
    // Smoothstep: 0.25 becomes 0.15625, while 0.5 stays 0.5.
    float eased = t * t * (3.0f - 2.0f * t);
    auto& rect = GetObject()->Rect();
    if (_animatePosition)
        rect.SetAnchoredPosition(engine::Lerp(_from.anchoredPosition, to.anchoredPosition, eased));
    if (_animateScale)
        rect.SetScale(engine::Lerp(_from.scale, to.scale, eased));
}

void Animator::OnFirstFrame() {
    _from = _states[_value ? 1 : 0];
    _progress = 1.0f;
    Apply(1.0f);
}

void Animator::OnFrame() {
    if (_progress >= 1.0f)
        return;
    _progress = std::min(1.0f, _progress + engine::Time::DeltaTime() / _duration);
    Apply(_progress);
    if (_progress >= 1.0f)
        OnStateReached.Invoke(_value);
}

}  // namespace cueplay::ui
