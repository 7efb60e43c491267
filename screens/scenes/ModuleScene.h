#pragma once

namespace cueplay::engine {
class World;
}

namespace cueplay::screens {

inline constexpr const char* MODULE_SCENE = "ModuleScene";

// Builds the module screen on the 854 x 520 game area: the top bar with the back button, the
// module's name, the mode buttons (instructions, training, testing), the achievements and
// certificate buttons, and the loading / error overlay.
void BuildModuleScene(engine::World& world);

}  // namespace cueplay::screens
