#pragma once

#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"

namespace cueplay::engine {

// The single-live-instance pattern of the process-wide screen services: the first instance
// registers itself when created, a later duplicate destroys its own object, and the registration
// ends with the instance or with the world. `Persistent` services also survive scene changes.
template <class T, bool Persistent = true>
class SingleInstance : public Component {
  public:
    static T* Instance() {
        World* world = World::Current();
        return world ? static_cast<T*>(world->RegisteredInstance(std::type_index(typeid(T)))) : nullptr;
    }

  protected:
    // Call first thing in OnCreated. Returns false for a duplicate, whose object is then being
    // destroyed and which should do nothing more.
    bool ClaimInstance() {
        World& world = GetWorld();
        Component* existing = world.RegisteredInstance(std::type_index(typeid(T)));
        if (existing && existing != this) {
            world.Destroy(GetObject());
            return false;
        }
        world.RegisterInstance(std::type_index(typeid(T)), this);
        if constexpr (Persistent)
            world.MarkPersistent(GetObject());
        return true;
    }
};

}  // namespace cueplay::engine
