#pragma once

#include <filesystem>
#include <string>

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::screens {

// The services every scene of the player reaches, on one object that survives scene changes: the
// configuration, the focus tracker, the content and module loaders and, for a run against an LMS,
// the mobile communicator, and the skin: `skinName` from `skinsFolder` (by default the skins folder of
// the read-only data folder; the default skin when the name is empty; the built-in look, with a
// logged reason, when it cannot be used). Returns that object.
engine::Object* AddPlayerServices(engine::World& world, bool withLms, const std::string& skinName = "",
                                  const std::filesystem::path& skinsFolder = {});

// Registers the four scenes, the entry scene first (the one a home button goes back to).
void RegisterPlayerScenes(engine::World& world);

}  // namespace cueplay::screens
