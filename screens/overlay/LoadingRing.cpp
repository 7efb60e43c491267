/*
 * Loops one value between 0 and 1: it rises as both fill and opacity, then falls as opacity alone
 * while the ring stays full. Enabling the component restarts the loop from empty. Outside Constant
 * mode OnFrame leaves the image alone, so what the two setters wrote remains.
 */
#include "screens/overlay/LoadingRing.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

namespace cueplay::screens {

ui::Image* LoadingRing::Wheel() {
    if (!wheel)
        wheel = GetComponent<ui::Image>();
    return wheel.Get();
}

void LoadingRing::OnFirstFrame() {
    if (ui::Image* image = Wheel()) {
        image->SetFillAmount(fillValue);
        c = image->GetColor();
    }
}

void LoadingRing::OnEnabled() {
    fillValue = 0;
    currentState = State::FadeIn;
    if (ui::Image* image = Wheel())
        image->SetFillAmount(0);
}

void LoadingRing::OnFrame() {
    if (currentMode != Mode::Constant)
        return;
    ui::Image* image = Wheel();
    if (!image)
        return;
    // Starts from the colour read on the first frame, so only the opacity varies.
    engine::Color color = c;
    if (currentState == State::FadeIn) {
        // With the default deltaIn of 0.016, filling from 0 takes 63 frames; the clamp absorbs the
        // overshoot.
        fillValue = std::clamp(fillValue + deltaIn, 0.0f, 1.0f);
        color.a = fillValue;
        image->SetColor(color);
        image->SetFillAmount(fillValue);
        if (fillValue >= 1.0f)
            currentState = State::FadeOut;
    } else {
        fillValue = std::clamp(fillValue - deltaOut, 0.0f, 1.0f);
        color.a = fillValue;
        image->SetColor(color);
        if (fillValue <= 0.0f)
            currentState = State::FadeIn;
    }
}

void LoadingRing::SetWheelFill(float val) {
    if (ui::Image* image = Wheel())
        image->SetFillAmount(val);
}

void LoadingRing::SetWheelAlpha(float val) {
    if (ui::Image* image = Wheel())
        image->SetAlpha(val);
}

}  // namespace cueplay::screens
