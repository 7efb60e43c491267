#pragma once

#include <functional>

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// The frame loop of a command that waits on the network or a video player rather than a window:
// frames in real time, a short sleep between them, until the awaited thing is there.
class WorldRunner {
  public:
    // False when `seconds` ran out first.
    static bool RunUntil(engine::World& world, const std::function<bool()>& done, double seconds);
};

}  // namespace cueplay::app
