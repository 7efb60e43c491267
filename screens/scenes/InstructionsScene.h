#pragma once

namespace cueplay::engine {
class World;
}

namespace cueplay::screens {

inline constexpr const char* INSTRUCTIONS_SCENE = "InstructionsScene";

// Builds the instructions screen on the 854 x 520 game area: the top bar with the back button and
// the module's name, the video over the band below it with its playback controls, and the
// loading / error overlay of the video.
void BuildInstructionsScene(engine::World& world);

}  // namespace cueplay::screens
