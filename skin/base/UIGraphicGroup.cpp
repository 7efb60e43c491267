/*
 * Collects the drawables of a branch on the first frame and from then on writes their alpha as the
 * shared factor times the alpha noted at registration. A fade request records only its start, goal
 * and clock; OnFrame then moves the factor through SetAlphaMultiplier until the time is up and
 * raises the end event.
 */
#include "skin/base/UIGraphicGroup.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace cueplay::skin {

void UIGraphicGroup::SetAlphaMultiplier(float value) {
    _alphaMultiplier = std::clamp(value, 0.0f, 1.0f);
    for (GraphicData& data : _graphicObjs)
        Apply(data);
}

void UIGraphicGroup::Apply(GraphicData& data) const {
    if (ui::Graphic* graphic = data.graphic.Get())
        graphic->SetAlpha(_alphaMultiplier * data.originalAlpha);
}

void UIGraphicGroup::FadeToAlpha(float alpha, float duration) {
    _fadeFromAlpha = _alphaMultiplier;
    _fadeToAlpha = alpha;
    _lerpDuration = duration;
    _elapsedTime = 0.0f;
    _isLerpingAlpha = true;
}

void UIGraphicGroup::RegisterObject(engine::Object& object) {
    auto* graphic = object.GetComponent<ui::Graphic>();
    if (!graphic)
        return;
    // The alpha is read before Apply scales it: 0.8 under a factor of 0.5 is remembered as 0.8 and
    // shown at 0.4.
    GraphicData data{engine::Handle<ui::Graphic>(graphic), graphic->Alpha()};
    Apply(data);
    _graphicObjs.push_back(data);
}

void UIGraphicGroup::SetRaycastTargetFlag(bool isRaycastTarget) {
    for (GraphicData& data : _graphicObjs)
        if (ui::Graphic* graphic = data.graphic.Get())
            graphic->SetRaycastTarget(isRaycastTarget);
}

void UIGraphicGroup::OnFirstFrame() {
    _graphicObjs.clear();
    // The group's own object is registered directly, since RegisterBranch stops at an object that
    // carries a group.
    RegisterObject(*GetObject());
    for (engine::Object* child : GetObject()->Children())
        RegisterBranch(*child);
}

void UIGraphicGroup::RegisterBranch(engine::Object& object) {
    if (object.GetComponent<UIGraphicGroup>())
        return;
    RegisterObject(object);
    for (engine::Object* child : object.Children())
        RegisterBranch(*child);
}

void UIGraphicGroup::OnFrame() {
    if (!_isLerpingAlpha)
        return;
    float t = _lerpDuration > 0 ? _elapsedTime / _lerpDuration : 1.0f;
    if (t < 1.0f) {
        // Smoothstep: t = 0.25 gives 0.1875 - 0.03125, about 0.16 of the change.
        float eased = 3 * t * t - 2 * t * t * t;
        SetAlphaMultiplier(_fadeFromAlpha + (_fadeToAlpha - _fadeFromAlpha) * eased);
    } else {
        SetAlphaMultiplier(_fadeToAlpha);
        // Cleared before the event, so a fade started by a handler is not cancelled here.
        _isLerpingAlpha = false;
        _onFadeEnd.Invoke();
    }
    _elapsedTime += static_cast<float>(engine::Time::UnscaledDeltaTime());
}

}  // namespace cueplay::skin
