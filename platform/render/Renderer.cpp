/*
 * Gives the base renderer its wait: a plain sleep that no input cuts short.
 */
#include "platform/render/Renderer.h"

#include <chrono>
#include <thread>

namespace cueplay::render {

void Renderer::WaitForInput(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace cueplay::render
