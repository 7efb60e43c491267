#pragma once

namespace cueplay::activities {

// Where a step's video opens a question, as the controller reads it. Times in seconds.
struct CuePoint {
    float Time = 0.0f;
    // While the question is open the video loops back to LoopStart instead of pausing.
    bool Loops = false;
    float LoopStart = 0.0f;
};

}  // namespace cueplay::activities
