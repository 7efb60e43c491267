/*
 * Answers each query from the real touches while there are any, and from the mouse otherwise. The
 * choice is made anew on every call and nothing is stored, so callers can mix the queries freely
 * within a frame.
 */
#include "widgets/TouchInput.h"

namespace cueplay::widgets {

int TouchInput::TouchCount() {
    if (engine::Input::TouchCount() > 0)
        return engine::Input::TouchCount();
    const auto& s = engine::Input::Snapshot();
    // The release frame still counts as one touch, so that a caller looping over the touches gets
    // to see the Ended phase.
    return s.primaryPressed || s.primaryHeld || s.primaryReleased ? 1 : 0;
}

// For the mouse the index is ignored and an idle button would read as Moved, so ask only for
// indices below TouchCount().
engine::Touch TouchInput::GetTouch(int index) {
    if (engine::Input::TouchCount() > 0)
        return engine::Input::GetTouch(index);
    const auto& s = engine::Input::Snapshot();
    engine::Touch touch;
    touch.fingerId = MOUSE_FINGER_ID;
    touch.position = s.pointerPosition;
    // A press and release in the same snapshot reports Began, as the press is tested first.
    if (s.primaryPressed)
        touch.phase = engine::TouchPhase::Began;
    else if (s.primaryReleased)
        touch.phase = engine::TouchPhase::Ended;
    else
        touch.phase = engine::TouchPhase::Moved;
    return touch;
}

bool TouchInput::PointerDown() {
    if (engine::Input::TouchCount() > 0)
        return engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    return engine::Input::GetPrimaryButtonDown();
}

bool TouchInput::PointerHeld() {
    if (engine::Input::TouchCount() > 0) {
        engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
        return phase != engine::TouchPhase::Ended && phase != engine::TouchPhase::Canceled;
    }
    return engine::Input::GetPrimaryButton();
}

bool TouchInput::PointerUp() {
    if (engine::Input::TouchCount() > 0) {
        engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
        return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    }
    return engine::Input::GetPrimaryButtonUp();
}

engine::Vec2 TouchInput::PointerPosition() {
    if (engine::Input::TouchCount() > 0)
        return engine::Input::GetTouch(0).position;
    return engine::Input::PointerPosition();
}

}  // namespace cueplay::widgets
