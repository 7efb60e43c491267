#pragma once

#include "platform/engine/Input.h"

namespace cueplay::widgets {

// The touches activity widgets read. On a touch screen these are the real touches; on a device
// with no touch input (a desktop window) the mouse's primary button acts as one finger with id
// -1, so that answers can be clicked and items dragged with a mouse.
class TouchInput {
  public:
    static constexpr int MOUSE_FINGER_ID = -1;
    static int TouchCount();
    static engine::Touch GetTouch(int index);
};

}  // namespace cueplay::widgets
