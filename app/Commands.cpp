#include "app/Command.h"

namespace cueplay::app {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"play", "run the player (in a window, or --headless)", &RunPlay},
        {"serve", "run a local Moodle stand-in and content host for development", &RunServe},
    };
    return commands;
}

}  // namespace cueplay::app
