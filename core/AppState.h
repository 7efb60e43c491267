#pragma once

#include <cstdint>
#include <string>

namespace cueplay::core {

// Where the learner is in the application; each state but Achievments has its scene.
enum class AppState : int32_t {
    EntryScreen = 0,
    ModuleScreen = 1,
    ScoreScreen = 2,
    Instructions = 3,
    Training = 4,
    Testing = 5,
    Achievments = 6,
};

// How far the learner has come in the current module; a higher value is further. Stored in the
// suspend data as this integer.
enum class AppProgress : int32_t {
    Initial = 0,
    InstructionsCompleted = 1,
    TrainingCompleted = 2,
    TestingPassed = 3,
};

// The member names, as the log shows them; a value outside the enumeration shows as its number.
std::string ToString(AppState state);
std::string ToString(AppProgress progress);

}  // namespace cueplay::core
