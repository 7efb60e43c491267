#pragma once

#include <memory>
#include <string>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace cueplay::engine {

class Object;
class World;

// Behaviour attached to a screen object. The world calls the hooks in this order:
//
//   OnCreated    once, when the component is first part of an active hierarchy (at once when it is
//                added to an active object, otherwise when the object is first activated; for a
//                clone, after the whole cloned subtree exists);
//   OnEnabled    right after OnCreated, and whenever it becomes active-and-enabled again;
//   OnFirstFrame once, at the start of the first frame in which it is active-and-enabled (a
//                component added during frame N gets it in frame N + 1), before its first OnFrame;
//   OnFrame      every frame while active-and-enabled, after every first-frame hook of that frame;
//   (routines)   hosted routines are resumed after all OnFrame hooks;
//   OnLateFrame  every frame while active-and-enabled, after the routines;
//   OnDisabled   whenever it stops being active-and-enabled, and before OnDestroyed;
//   OnDestroyed  once, when the deferred destruction is flushed at the end of the frame (only for a
//                component whose OnCreated ran).
//
// Deactivating the host object (or an ancestor), or destroying it, stops the routines it hosts;
// disabling only the component does not.
class Component : public Tracked {
  public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object* GetObject() const { return _object; }
    World& GetWorld() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    bool IsPendingDestroy() const { return _pendingDestroy; }

    // Starts a routine hosted by this component. It runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

  protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

  private:
    friend class World;
    friend class Object;

    Object* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _live = false;  // last active-and-enabled state the hooks were told about
    bool _pendingDestroy = false;
    uint64_t _creationOrder = 0;
    // Set by AddComponent<T> when T can be copied; Clone uses it.
    std::unique_ptr<Component> (*_copier)(const Component&) = nullptr;
};

}  // namespace cueplay::engine

#include "platform/engine/Object.h"

namespace cueplay::engine {
template <class T>
T* Component::GetComponent() const {
    return _object ? _object->GetComponent<T>() : nullptr;
}
}  // namespace cueplay::engine
