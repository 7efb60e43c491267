#pragma once

namespace cueplay::engine {
class World;
}

namespace cueplay::screens {

inline constexpr const char* ENTRY_SCENE = "EntryScene";

// Builds the entry scene on the 854 x 520 game area: the main screen with the entry buttons (log
// in, create an account, quit), the account screen with its login and create-account panels, and
// the module catalogue with its button template, each with the loading / error overlay it needs.
void BuildEntryScene(engine::World& world);

}  // namespace cueplay::screens
