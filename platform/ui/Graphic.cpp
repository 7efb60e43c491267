/*
 * Works out a graphic's tint, drawn colour and hit test. A fade needs no update per frame: Tint
 * computes it from the start time whenever asked.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace cueplay::ui {

void Graphic::CrossFadeColor(engine::Color target, float duration) {
    // Repeating the same request does not restart a running fade; a zero duration still gets
    // through and ends it at once.
    if (target == _tintTo && duration > 0.0f)
        return;
    // Read before the target changes, so a fade interrupted halfway goes on from the tint now
    // shown.
    _tintFrom = Tint();
    _tintTo = target;
    _tintStart = engine::Time::UnscaledTime();
    _tintDuration = duration;
}

engine::Color Graphic::Tint() const {
    if (_tintDuration <= 0.0f)
        return _tintTo;
    float t = static_cast<float>((engine::Time::UnscaledTime() - _tintStart) / _tintDuration);
    t = std::clamp(t, 0.0f, 1.0f);
    return {engine::Lerp(_tintFrom.r, _tintTo.r, t), engine::Lerp(_tintFrom.g, _tintTo.g, t),
            engine::Lerp(_tintFrom.b, _tintTo.b, t), engine::Lerp(_tintFrom.a, _tintTo.a, t)};
}

engine::Color Graphic::DrawColor() const {
    engine::Color t = Tint();
    return {_color.r * t.r, _color.g * t.g, _color.b * t.b, _color.a * t.a};
}

bool Graphic::Raycast(engine::Vec2 canvasPoint) const {
    return GetObject()->Rect().ContainsWorldPoint(canvasPoint);
}

}  // namespace cueplay::ui
