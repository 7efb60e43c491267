#pragma once

#include <string>

#include "app/VerifyReport.h"
#include "platform/engine/Routine.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// Whether a video the module names plays, and how long it lasts: opened on the same media player
// the activity screen uses (libmpv in the program), paused on its first frame, closed again.
class VideoProbe {
  public:
    // Real seconds a video may take to show its first frame (a stream over the network).
    static constexpr double PATIENCE = 30.0;

    // Fills `out` (its URL set by the caller): Plays and Seconds, or Error in the learner's words.
    static engine::Routine Probe(engine::World& world, VerifyReport::Video& out);
};

}  // namespace cueplay::app
