/*
 * Turns the two application enumerations into text, with one case per member and no default label,
 * so a compiler that warns about unhandled members can point at a newly added one.
 */
#include "core/AppState.h"

namespace cueplay::core {

std::string ToString(AppState state) {
    switch (state) {
        case AppState::EntryScreen:
            return "EntryScreen";
        case AppState::ModuleScreen:
            return "ModuleScreen";
        case AppState::ScoreScreen:
            return "ScoreScreen";
        case AppState::Instructions:
            return "Instructions";
        case AppState::Training:
            return "Training";
        case AppState::Testing:
            return "Testing";
        case AppState::Achievments:
            return "Achievments";
    }
    // Only a number cast to the enumeration from outside its members gets here: 9 comes out as
    // "9".
    return std::to_string(static_cast<int32_t>(state));
}

std::string ToString(AppProgress progress) {
    switch (progress) {
        case AppProgress::Initial:
            return "Initial";
        case AppProgress::InstructionsCompleted:
            return "InstructionsCompleted";
        case AppProgress::TrainingCompleted:
            return "TrainingCompleted";
        case AppProgress::TestingPassed:
            return "TestingPassed";
    }
    // Progress is stored as an integer, so a value read back need not be a member; 7 comes out as
    // "7".
    return std::to_string(static_cast<int32_t>(progress));
}

}  // namespace cueplay::core
