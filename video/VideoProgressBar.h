#pragma once

#include "platform/ui/Slider.h"
#include "platform/ui/UIEvent.h"

namespace cueplay::video {

// The built-in presenter's position bar, 0 to 1: a slider that also reports the learner's press
// and release, after its own handling (so the value under the pointer is already set).
class VideoProgressBar final : public ui::Slider {
  public:
    ui::UIEvent<> _onPointerDown;
    ui::UIEvent<> _onPointerUp;

    void OnPointerDown(const ui::PointerEventData& data) override {
        ui::Slider::OnPointerDown(data);
        _onPointerDown.Invoke();
    }
    void OnPointerUp(const ui::PointerEventData& data) override {
        ui::Slider::OnPointerUp(data);
        _onPointerUp.Invoke();
    }
};

}  // namespace cueplay::video
