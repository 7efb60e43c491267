#pragma once

#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// The autopilot's pointer: presses, moves and releases fed into the world's input queue at screen
// pixels, a frame apart, exactly as the window's mouse delivers them, so every gesture goes through
// hit-testing, the buttons, the drag handling and the activities. Times are game seconds.
class Hand {
  public:
    explicit Hand(engine::World& world) : _world(world) {}

    engine::Vec2 Position() const { return _at; }
    bool IsPressed() const { return _pressed; }

    // Pressed at `at` and let go in the next frame.
    engine::Routine Click(engine::Vec2 at);
    // Down at `at`; stays down.
    engine::Routine Press(engine::Vec2 at);
    // Moves to `to` in steady steps over `seconds`, pressed or not.
    engine::Routine MoveTo(engine::Vec2 to, double seconds);
    // Lets go where the pointer is.
    engine::Routine Release();
    // Down at `from`, carried to `to`, let go there once it has arrived.
    engine::Routine Drag(engine::Vec2 from, engine::Vec2 to, double seconds = DRAG_SECONDS);

    static constexpr double DRAG_SECONDS = 0.4;

  private:
    engine::World& _world;
    engine::Vec2 _at{0, 0};
    bool _pressed = false;
};

}  // namespace cueplay::app
