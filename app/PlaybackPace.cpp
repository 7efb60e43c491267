/*
 * Starts from the lower of maxRate and the rate that moves the video MAX_ADVANCE per frame, then
 * lowers it for loops and cue gaps too short for four frames. At 1/120 s the advance allows 6, so
 * 4 wins; a 0.1 s gap gives 3. The result stays at least 1.
 */
#include "app/PlaybackPace.h"

#include <algorithm>

namespace cueplay::app {

namespace {

// What the controller's watch allows before a looping cue point's time.
constexpr double LOOP_MARGIN = 0.1;

}  // namespace

double PlaybackPace::SafeRate(const std::vector<activities::CuePoint>& cues, double frameSeconds,
                              double maxRate) {
    if (frameSeconds <= 0)
        return 1.0;
    double rate = std::min(maxRate, MAX_ADVANCE / frameSeconds);
    auto limit = [&](double stretch) {
        // A zero stretch, as between cues at the same time, sets no limit.
        if (stretch > 0)
            rate = std::min(rate, stretch / (MIN_FRAMES_PER_STRETCH * frameSeconds));
    };
    for (size_t k = 0; k < cues.size(); ++k) {
        const activities::CuePoint& c = cues[k];
        if (c.Time < 0)
            continue;
        if (c.Loops)
            limit(c.Time - LOOP_MARGIN - c.LoopStart);
        if (k > 0 && cues[k - 1].Time >= 0)
            limit(c.Time - cues[k - 1].Time);
        else if (k == 0)
            limit(c.Time);
    }
    return std::max(1.0, rate);
}

}  // namespace cueplay::app
