/*
 * Collects input events between frames and turns them into one snapshot that the static getters
 * read from the current world. Event methods update the pending state, which stays invisible to
 * those getters until TakeSnapshot publishes it. Taking the snapshot also resets the one-frame
 * parts, so it must run once per frame, while held buttons and keys carry over.
 */
#include "platform/engine/Input.h"

#include <algorithm>

#include "platform/engine/World.h"

namespace cueplay::engine {

void InputState::PointerMoved(Vec2 p) {
    _pointer = p;
}

void InputState::PrimaryDown(Vec2 p) {
    _pointer = p;
    _held = true;
    // Kept apart from the held flag so that a press and release between two snapshots still
    // reports both, with held false.
    _pressedPending = true;
}

void InputState::PrimaryUp(Vec2 p) {
    _pointer = p;
    _held = false;
    _releasedPending = true;
}

void InputState::EscapePressed() {
    KeyDown(Key::Escape);
    KeyUp(Key::Escape);
}

namespace {
uint32_t Bit(Key key) {
    // The enumerator's value is the bit position, so Escape, value 7, maps to 0x80; values must
    // stay below 32.
    return 1u << static_cast<unsigned>(key);
}
}  // namespace

void InputState::KeyDown(Key key, bool shift, bool repeat) {
    _keysPending.push_back({key, shift, repeat});
    _keysHeld |= Bit(key);
    // Auto-repeat is still queued as a key press but does not trigger the back key again.
    if (key == Key::Escape && !repeat)
        _escapePending = true;
}

void InputState::KeyUp(Key key) {
    _keysHeld &= ~Bit(key);
}

void InputState::TouchDown(int fingerId, Vec2 position) {
    for (auto& t : _fingers) {
        if (t.fingerId == fingerId) {
            // A finger id that is already listed restarts its entry, which keeps ids unique in the
            // list.
            t.phase = TouchPhase::Began;
            t.position = position;
            return;
        }
    }
    _fingers.push_back({fingerId, TouchPhase::Began, position});
}

void InputState::TouchMoved(int fingerId, Vec2 position) {
    for (auto& t : _fingers) {
        if (t.fingerId != fingerId)
            continue;
        // A finger that lands and moves within one frame still reports Began, at its latest
        // position.
        if (t.phase != TouchPhase::Began)
            t.phase = TouchPhase::Moved;
        t.position = position;
    }
}

void InputState::TouchUp(int fingerId, Vec2 position, bool canceled) {
    for (auto& t : _fingers) {
        if (t.fingerId != fingerId)
            continue;
        t.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        t.position = position;
    }
}

void InputState::TakeSnapshot() {
    _current.pointerPosition = _pointer;
    _current.primaryPressed = _pressedPending;
    _current.primaryReleased = _releasedPending;
    _current.primaryHeld = _held;
    _current.escapePressed = _escapePending;
    _current.touches = _fingers;
    // The swap hands over the new presses and the clear discards the previous frame's, reusing the
    // storage of both vectors.
    _current.keysPressed.swap(_keysPending);
    _keysPending.clear();
    _current.keysHeld = _keysHeld;
    _pressedPending = _releasedPending = _escapePending = false;
    // Done after the copy above, so a lifted finger appears in exactly one snapshot before it is
    // dropped.
    std::erase_if(_fingers, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Remaining fingers count as unmoved until an event says otherwise.
    for (auto& t : _fingers)
        t.phase = TouchPhase::Stationary;
}

namespace {
const InputSnapshot& CurrentInput() {
    // Without a current world, the getters read this empty snapshot.
    static const InputSnapshot none;
    World* w = World::Current();
    return w ? w->InputData().Current() : none;
}
}  // namespace

Vec2 Input::PointerPosition() {
    return CurrentInput().pointerPosition;
}
bool Input::GetPrimaryButtonDown() {
    return CurrentInput().primaryPressed;
}
bool Input::GetPrimaryButton() {
    return CurrentInput().primaryHeld;
}
bool Input::GetPrimaryButtonUp() {
    return CurrentInput().primaryReleased;
}
bool Input::GetEscapeDown() {
    return CurrentInput().escapePressed;
}
bool Input::GetKeyDown(Key key) {
    const auto& keys = CurrentInput().keysPressed;
    return std::any_of(keys.begin(), keys.end(), [key](const KeyPress& k) { return k.key == key; });
}
bool Input::GetKey(Key key) {
    return (CurrentInput().keysHeld & Bit(key)) != 0;
}
int Input::TouchCount() {
    return static_cast<int>(CurrentInput().touches.size());
}
Touch Input::GetTouch(int index) {
    const auto& touches = CurrentInput().touches;
    // An index out of range yields a default Touch, whose phase is Began, so check TouchCount
    // first.
    return index >= 0 && index < static_cast<int>(touches.size()) ? touches[static_cast<size_t>(index)]
                                                                  : Touch{};
}
const InputSnapshot& Input::Snapshot() {
    return CurrentInput();
}

}  // namespace cueplay::engine
