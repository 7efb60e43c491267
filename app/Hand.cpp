/*
 * Turns gestures into pointer events on the world's input, with awaited frames between them. Press
 * and MoveTo store the pointer's position, and Release lets go wherever they left it, so Click and
 * Drag only await these steps in order.
 */
#include "app/Hand.h"

#include <algorithm>

#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace cueplay::app {

engine::Routine Hand::Click(engine::Vec2 at) {
    co_await Press(at);
    co_await Release();
}

engine::Routine Hand::Press(engine::Vec2 at) {
    engine::InputState& input = _world.InputData();
    input.PointerMoved(at);
    input.PrimaryDown(at);
    _at = at;
    _pressed = true;
    // The press is in the next frame's input; the release may come a frame after it.
    co_await engine::NextFrame{};
}

engine::Routine Hand::MoveTo(engine::Vec2 to, double seconds) {
    const engine::Vec2 from = _at;
    const double start = engine::Time::TimeSinceStart();
    while (true) {
        co_await engine::NextFrame{};
        // With 0.4 seconds and 0.1 elapsed, t is 0.25, a quarter of the way; a duration of zero or
        // less arrives in one step and avoids the division.
        double t = seconds > 0 ? std::min(1.0, (engine::Time::TimeSinceStart() - start) / seconds) : 1.0;
        _at = from + (to - from) * static_cast<float>(t);
        _world.InputData().PointerMoved(_at);
        if (t >= 1.0)
            break;
    }
    co_await engine::NextFrame{};
}

engine::Routine Hand::Release() {
    _world.InputData().PrimaryUp(_at);
    _pressed = false;
    co_await engine::NextFrame{};
}

engine::Routine Hand::Drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
    co_await Press(from);
    co_await MoveTo(to, seconds);
    co_await Release();
}

}  // namespace cueplay::app
