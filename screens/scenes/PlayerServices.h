#pragma once

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::screens {

// The services every scene of the player reaches, on one object that survives scene changes: the
// configuration, the focus tracker, the content and module loaders and, for a run against an LMS,
// the mobile communicator. Returns that object.
engine::Object* AddPlayerServices(engine::World& world, bool withLms);

// Registers the four scenes, the entry scene first (the one a home button goes back to).
void RegisterPlayerScenes(engine::World& world);

}  // namespace cueplay::screens
