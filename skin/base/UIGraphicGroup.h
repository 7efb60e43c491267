#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::skin {

// Fades a whole branch of screen objects together: every drawable of the group's object and its
// descendants shows at the group's factor times its own alpha, so a half-transparent part stays
// half as visible as its neighbours all through a fade. A descendant with a group of its own is
// left to that group, with everything below it.
class UIGraphicGroup final : public engine::Component {
  public:
    using UIGraphicGroupEvent = ui::UIEvent<>;

    struct GraphicData {
        engine::Handle<ui::Graphic> graphic;
        float originalAlpha = 1.0f;
    };

    float AlphaMultiplier() const { return _alphaMultiplier; }
    // Clamped to 0..1 and applied to every registered drawable at once.
    void SetAlphaMultiplier(float value);
    // Fades the factor from where it is to `alpha` over `duration` seconds of unscaled time (a
    // paused game clock does not stop it), replacing any fade under way. Smooth at both ends.
    void FadeToAlpha(float alpha, float duration);
    bool IsFading() const { return _isLerpingAlpha; }
    // Remembers the object's drawable and its own alpha, and applies the factor to it now; an object
    // without a drawable is ignored.
    void RegisterObject(engine::Object& object);
    // Whether the group's drawables take pointer input (none while faded out, say).
    void SetRaycastTargetFlag(bool isRaycastTarget);
    const std::vector<GraphicData>& Graphics() const { return _graphicObjs; }

    // Raised once when a fade reaches its end.
    UIGraphicGroupEvent _onFadeEnd;

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void RegisterBranch(engine::Object& object);
    void Apply(GraphicData& data) const;

    float _alphaMultiplier = 1.0f;
    std::vector<GraphicData> _graphicObjs;
    bool _isLerpingAlpha = false;
    float _elapsedTime = 0.0f;
    float _lerpDuration = 0.0f;
    float _fadeToAlpha = 1.0f;
    float _fadeFromAlpha = 1.0f;
};

}  // namespace cueplay::skin
