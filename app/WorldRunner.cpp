/*
 * Runs world frames until the condition holds or time runs out; the condition is tested first, so
 * one already met costs no frame and beats an expired deadline.
 */
#include "app/WorldRunner.h"

#include <chrono>
#include <thread>

#include "platform/engine/World.h"

namespace cueplay::app {

bool WorldRunner::RunUntil(engine::World& world, const std::function<bool()>& done, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace cueplay::app
