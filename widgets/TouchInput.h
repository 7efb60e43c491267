#pragma once

#include "platform/engine/Input.h"

namespace cueplay::widgets {

// The touches activity widgets read. On a touch screen these are the real touches; on a device
// with no touch input (a desktop window) the mouse's primary button acts as one finger with id
// -1, so that answers can be clicked and items dragged with a mouse.
//
// The pointer queries follow one pointer for the activities that press on the picture (hold a
// place, slide along a strip): the first finger while any finger is down, else the mouse. They
// need no help from the window system turning touches into mouse events.
class TouchInput {
  public:
    static constexpr int MOUSE_FINGER_ID = -1;
    static int TouchCount();
    static engine::Touch GetTouch(int index);

    static bool PointerDown();  // pressed this frame
    static bool PointerHeld();  // down now (pressed this frame or earlier, not yet lifted)
    static bool PointerUp();    // lifted or cancelled this frame
    static engine::Vec2 PointerPosition();
};

}  // namespace cueplay::widgets
