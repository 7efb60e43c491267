/*
 * Connects a component to the world that runs it: enabling changes and routine calls are forwarded
 * there through the host object, so routine calls need a component that is already attached.
 */
#include "platform/engine/Component.h"

#include "platform/engine/World.h"

namespace cueplay::engine {

// The attachment and lifecycle fields keep their defaults, so a copy starts unattached and not yet
// created.
Component::Component(const Component& other) : Tracked(other), _enabled(other._enabled) {}

Component::~Component() = default;

World& Component::GetWorld() const {
    return _object->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    // Stored before the world is told, so its handler sees the new value.
    _enabled = enabled;
    if (_object)
        _object->GetWorld().OnComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return _live && !_pendingDestroy && _object && !_object->IsPendingDestroy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return GetWorld().StartRoutine(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    GetWorld().StopRoutine(handle);
}

void Component::StopAllRoutines() {
    GetWorld().StopRoutines(this);
}

bool RoutineHandle::IsRunning() const {
    World* world = World::Current();
    return world && world->IsRoutineRunning(*this);
}

}  // namespace cueplay::engine
