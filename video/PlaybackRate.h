#pragma once

#include <string>

namespace cueplay::engine {
class World;
}

namespace cueplay::video {

// The speed the learner watches at, one of a few steps around normal, kept in the preferences so
// it holds for every video of every run until changed. Only how fast the picture moves changes:
// cue points, loops and seeks are all in the video's own time, so a lesson means the same at
// every speed.
class PlaybackRate {
  public:
    static constexpr double RATES[] = {0.75, 1.0, 1.25, 1.5};
    static constexpr const char* PREFERENCE_KEY = "playbackRate";

    // The remembered rate (1 when none is, or the stored one is not one of RATES).
    static double Remembered();
    // Remembers `rate` and sets it on every player in `world` and on those made from now on.
    static void Choose(engine::World& world, double rate);
    // Sets the remembered rate on every player in `world` and those made from now on.
    static void ApplyRemembered(engine::World& world);
    // The step after `rate`, back to the slowest after the fastest.
    static double Next(double rate);
    // "1×", "1.25×": as the controls show it.
    static std::string Label(double rate);
};

}  // namespace cueplay::video
