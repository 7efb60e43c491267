#pragma once

#include <vector>

#include "activities/CuePoint.h"

namespace cueplay::app {

// How fast the autopilot may play a step's video. Everything then runs faster by the same rate,
// the game clock with it, so pauses, toasts and holds keep their proportions. The interactive
// controller looks at the video once a frame: at a higher rate the video moves further between two
// looks, so it stops later past a cue point and sees less of a loop. The rate is raised only as
// far as every cue point of the step is still seen as closely as the player's own margins (0.1 s
// before a looping cue, 0.15 s after a stopping one) allow.
class PlaybackPace {
  public:
    static constexpr double MAX_RATE = 4.0;
    // The autopilot's frame loop.
    static constexpr double FRAME_SECONDS = 1.0 / 120.0;
    // Video seconds one frame may move past a cue's trigger.
    static constexpr double MAX_ADVANCE = 0.05;
    // A loop, or the stretch between two cue points, must span at least this many frames.
    static constexpr double MIN_FRAMES_PER_STRETCH = 4.0;

    static double SafeRate(const std::vector<activities::CuePoint>& cues, double frameSeconds = FRAME_SECONDS,
                           double maxRate = MAX_RATE);
};

}  // namespace cueplay::app
