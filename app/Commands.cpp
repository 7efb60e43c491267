/*
 * Holds the table that ties each subcommand's name and help line to the function that runs it, and
 * the number parser the subcommands can share.
 */
#include "app/Command.h"

#include <cstdlib>

namespace cueplay::app {

bool ParseCount(const std::string& text, long& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // `end` still at the start means no digits were read, as with "" or "abc"; for "12x" it stops
    // at the 'x'. On failure `out` keeps its old value.
    if (end == text.c_str() || *end != '\0' || value < 0)
        return false;
    out = value;
    return true;
}

const std::vector<Command>& Commands() {
    // Built on the first call and kept until the program ends, so references into it stay valid.
    static const std::vector<Command> commands = {
        {"play", "run the player (in a window, or --headless)", &RunPlay},
        {"pack", "build a content bundle from a folder", &RunPack},
        {"catalog", "write the content host's bundle catalogue for a folder of bundles", &RunCatalog},
        {"lint", "check a module's lesson and step documents as the player reads them", &RunLint},
        {"verify", "prove a module can be completed: an autopilot answers every question", &RunVerify},
        {"serve", "run a local Moodle stand-in and content host for development", &RunServe},
        {"lms", "check that a Moodle site is set up for the player (lms check --user NAME)", &RunLms},
        {"scorm", "write a module as a SCORM 1.2 package for an LMS (the browser build)", &RunScorm},
    };
    return commands;
}

}  // namespace cueplay::app
