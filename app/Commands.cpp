#include "app/Command.h"

namespace cueplay::app {

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"play", "run the player (in a window, or --headless)", &RunPlay},
        {"pack", "build a content bundle from a folder", &RunPack},
    };
    return commands;
}

}  // namespace cueplay::app
