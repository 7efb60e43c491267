#pragma once

#include <typeindex>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"

namespace cueplay::widgets {

class ActivityButton;

// What activity buttons ask of the screen above them. The activity screen shell answers whether
// an overlay swallows input, the mobile UI controller arbitrates touches; both live in layers
// above the widgets and register themselves under these interfaces while they are alive.
class IActivityScreen {
  public:
    virtual ~IActivityScreen() = default;
    virtual bool IsUIOpen() const = 0;
};

class IDragArbiter {
  public:
    virtual ~IDragArbiter() = default;
    virtual void RegisterClickedButton(ActivityButton* button) = 0;
};

// The live implementation of a hook interface in the current world, or null.
template <class Interface>
Interface* FindHook() {
    engine::World* world = engine::World::Current();
    if (!world)
        return nullptr;
    return dynamic_cast<Interface*>(world->RegisteredInstance(std::type_index(typeid(Interface))));
}

template <class Interface>
void RegisterHook(engine::Component* implementation) {
    implementation->GetWorld().RegisterInstance(std::type_index(typeid(Interface)), implementation);
}

template <class Interface>
void UnregisterHook(engine::Component* implementation) {
    implementation->GetWorld().UnregisterInstance(std::type_index(typeid(Interface)), implementation);
}

}  // namespace cueplay::widgets
