/*
 * Keeps the store's pointer in a service of the current world, so the answer depends on which
 * world is current. Without a world, looking up gives null and installing does nothing.
 */
#include "core/ProgressStore.h"

#include "platform/engine/World.h"

namespace cueplay::core {
namespace {

struct InstalledStore {
    ProgressStore* store = nullptr;
};

}  // namespace

ProgressStore* ProgressStore::Installed() {
    engine::World* world = engine::World::Current();
    InstalledStore* slot = world ? world->FindService<InstalledStore>() : nullptr;
    return slot ? slot->store : nullptr;
}

// The pointer is not owned; passing null uninstalls.
void ProgressStore::Install(ProgressStore* store) {
    if (engine::World* world = engine::World::Current())
        world->Service<InstalledStore>().store = store;
}

}  // namespace cueplay::core
