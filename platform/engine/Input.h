#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys the UI is operated with besides typing: moving the keyboard focus, acting on what has it,
// arrows for sliders and selections, and the back key.
enum class Key { Tab, Enter, Space, Up, Down, Left, Right, Escape, Home, End };

struct KeyPress {
    Key key = Key::Tab;
    bool shift = false;
    // Sent again by the platform while the key stays down.
    bool repeat = false;
};

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;  // screen pixels, origin bottom-left, y up
};

// What the input looked like this frame. Backends (the window, a test script) feed events between
// frames; the frame loop turns them into one snapshot that stays fixed for the whole frame.
struct InputSnapshot {
    Vec2 pointerPosition;          // screen pixels, origin bottom-left, y up
    bool primaryPressed = false;   // went down this frame
    bool primaryHeld = false;      // down at the end of the event batch
    bool primaryReleased = false;  // went up this frame
    bool escapePressed = false;
    std::vector<Touch> touches;
    // Keys that went down this frame, in the order they did, and the keys down at the end of the
    // event batch (one bit per Key).
    std::vector<KeyPress> keysPressed;
    uint32_t keysHeld = 0;
};

// The event queue the backends write into, and the per-frame snapshot read through `Input`.
class InputState {
  public:
    void PointerMoved(Vec2 screenPosition);
    void PrimaryDown(Vec2 screenPosition);
    void PrimaryUp(Vec2 screenPosition);
    void EscapePressed();
    // A key went down (or repeats while held) or came up. Escape going down also counts as the
    // back key.
    void KeyDown(Key key, bool shift = false, bool repeat = false);
    void KeyUp(Key key);
    // Touch events; a finger that is down and not moved this frame reports Stationary.
    void TouchDown(int fingerId, Vec2 position);
    void TouchMoved(int fingerId, Vec2 position);
    void TouchUp(int fingerId, Vec2 position, bool canceled = false);

    void TakeSnapshot();
    const InputSnapshot& Current() const { return _current; }

  private:
    InputSnapshot _current;
    Vec2 _pointer;
    bool _held = false;
    bool _pressedPending = false;
    bool _releasedPending = false;
    bool _escapePending = false;
    std::vector<Touch> _fingers;
    std::vector<KeyPress> _keysPending;
    uint32_t _keysHeld = 0;  // fingers known to be down, with this frame's phase
};

// Static view of the current world's input snapshot.
class Input {
  public:
    static Vec2 PointerPosition();
    static bool GetPrimaryButtonDown();  // pressed this frame
    static bool GetPrimaryButton();      // held
    static bool GetPrimaryButtonUp();    // released this frame
    static bool GetEscapeDown();
    static bool GetKeyDown(Key key);  // went down this frame (repeats included)
    static bool GetKey(Key key);      // held
    static int TouchCount();
    static Touch GetTouch(int index);
    static const InputSnapshot& Snapshot();
};

}  // namespace cueplay::engine
