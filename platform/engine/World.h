#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace cueplay::engine {

// Frame-loop stages that backends and platform services plug into.
enum class FrameStage {
    Poll,    // window and input events, network transfers, media events
    Layout,  // after the scene change: rebuild layouts
    Render,  // draw the frame
};

// Screen facts (the window's drawable size, or what a headless run or a test sets).
struct ScreenInfo {
    int width = 854;
    int height = 520;
};

// Everything that lives for one run: the scene tree, the frame loop, time, input, routines and the
// process-wide service instances. Only one world exists at a time; the static facades (Time,
// Input, Instance lookups, handles) read the current one, and destroying the world clears them all.
class World {
  public:
    explicit World(std::unique_ptr<Clock> clock = std::make_unique<SteadyClock>());
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();

    // ---- objects ----
    // A new active object: under `parent`, or a root of the scene being built (the active scene).
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Deep copy of `source` and its subtree with their components, placed under `parent` (or as a
    // root). Handles inside the copied components that point into the source subtree are
    // rewritten to the copies; handles to anything outside are kept.
    Object* Clone(const Object* source, Object* parent = nullptr);
    // Deferred: the object (with its subtree) stays usable until the end of the frame.
    void Destroy(Object* object);
    void Destroy(Component* component);
    // Moves the object's root into the scene that survives scene changes.
    void MarkPersistent(Object* object);
    bool IsPersistent(const Object* object) const;

    Scene* ActiveScene() const;
    Scene& PersistentScene() { return *_persistent; }
    std::vector<Scene*> LoadedScenes() const;
    // Finds an active object by "/"-separated path from a root, in any loaded scene.
    Object* Find(std::string_view path) const;
    // The first active object that `match` accepts, depth first over every loaded scene in drawing
    // order (inactive subtrees are skipped).
    Object* FindActive(const std::function<bool(Object&)>& match) const;
    template <class T>
    T* FindComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const;

    SceneManager& Scenes() { return _scenes; }

    // ---- frame loop ----
    void Frame();
    int AddStage(FrameStage stage, std::function<void()> fn);
    void RemoveStage(int id);

    // ---- routines ----
    RoutineHandle StartRoutine(Component* host, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Component* host);
    bool IsRoutineRunning(RoutineHandle handle) const;
    size_t RunningRoutineCount() const;

    // ---- time, input, screen ----
    TimeState& TimeData() { return _time; }
    InputState& InputData() { return _input; }
    Clock& GetClock() { return *_clock; }
    ScreenInfo& Screen() { return _screen; }
    bool QuitRequested() const { return _quitRequested; }
    void RequestQuit() { _quitRequested = true; }
    // The window backend raises this when the application gains (true) or loses (false) the input
    // focus; every report is raised, also one that repeats the current state.
    Event<bool> OnApplicationFocus;

    // ---- single live instances ----
    // Screen components that register themselves (see SingleInstance) and plain services created
    // on first use. Both are cleared with the world.
    Component* RegisteredInstance(std::type_index type) const;
    void RegisterInstance(std::type_index type, Component* instance);
    void UnregisterInstance(std::type_index type, const Component* instance);
    template <class T>
    T& Service();
    template <class T>
    T* FindService() const;
    void ResetService(std::type_index type);

    // ---- internals used by Object, Component, handles ----
    Tracked* Resolve(HandleId id) const;
    HandleId RemapForClone(HandleId id) const;
    void OnActiveChanged(Object* root);
    void OnComponentEnabledChanged(Component* component);
    void RegisterComponent(Component* component);
    void AttachRoot(std::unique_ptr<Object> object, Scene* scene);
    std::unique_ptr<Object> DetachFromParent(Object* object);
    size_t LiveObjectCount() const { return _liveObjects; }
    size_t LiveComponentCount() const { return _components.size(); }

  private:
    friend class SceneManager;
    struct Slot {
        Tracked* target = nullptr;
        uint32_t generation = 1;
    };
    struct RoutineEntry {
        uint64_t id;
        Handle<Component> host;
        Routine::Handle root;
        bool dead = false;
    };

    HandleId Allocate(Tracked* target);
    HandleId Reserve();
    void Bind(HandleId id, Tracked* target);
    void Free(HandleId id);

    void RunFirstFrameHooks();
    void RunFrameHooks();
    void RunRoutines();
    void RunLateFrameHooks();
    void FlushDestroyed();
    void RunStage(FrameStage stage);

    void UpdateLiveState(Component* c, bool stopRoutinesIfInactive);
    void DestroySubtreeNow(Object* object);
    void DestroyComponentNow(Component* component);
    void ResumeRoutine(uint64_t id);
    void DestroyRoutine(RoutineEntry& entry);
    Scene* SceneBeingBuilt() const;
    void UnloadScene(Scene* scene);
    struct ClonePlanEntry {
        const Component* source;
        Object* target;
        HandleId id;
    };
    std::unique_ptr<Object> CloneTree(const Object* source, std::vector<ClonePlanEntry>& plan,
                                      std::unordered_map<uint64_t, HandleId>& map);

    std::unique_ptr<Clock> _clock;
    TimeState _time;
    InputState _input;
    ScreenInfo _screen;
    SceneManager _scenes;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeSlots;
    std::unique_ptr<Scene> _persistent;
    std::vector<std::unique_ptr<Scene>> _loaded;
    Scene* _building = nullptr;
    std::vector<std::pair<HandleId, Component*>> _components;  // live components in creation order
    uint64_t _componentOrder = 0;
    std::vector<HandleId> _pendingObjects;
    std::vector<HandleId> _pendingComponents;
    std::map<uint64_t, RoutineEntry> _routineMap;  // in start order
    uint64_t _nextRoutineId = 1;
    std::vector<uint64_t> _resumeStack;
    struct StageEntry {
        int id;
        FrameStage stage;
        std::function<void()> fn;
    };
    std::vector<StageEntry> _stages;
    int _nextStageId = 1;
    std::unordered_map<std::type_index, Handle<Component>> _instances;
    std::unordered_map<std::type_index, std::shared_ptr<void>> _services;
    std::vector<std::type_index> _serviceOrder;
    const std::unordered_map<uint64_t, HandleId>* _cloneMap = nullptr;
    size_t _liveObjects = 0;
    bool _quitRequested = false;
    bool _tearingDown = false;
};

template <class T>
T* World::FindComponent(bool includeInactive) const {
    for (Scene* scene : LoadedScenes()) {
        for (Object* root : scene->Roots()) {
            if (auto* c = root->GetComponentInChildren<T>(includeInactive))
                return c;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindComponents(bool includeInactive) const {
    std::vector<T*> all;
    for (Scene* scene : LoadedScenes()) {
        for (Object* root : scene->Roots()) {
            auto found = root->GetComponentsInChildren<T>(includeInactive);
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return all;
}

template <class T>
T& World::Service() {
    auto key = std::type_index(typeid(T));
    auto it = _services.find(key);
    if (it == _services.end()) {
        it = _services.emplace(key, std::make_shared<T>()).first;
        _serviceOrder.push_back(key);
    }
    return *static_cast<T*>(it->second.get());
}

template <class T>
T* World::FindService() const {
    auto it = _services.find(std::type_index(typeid(T)));
    return it == _services.end() ? nullptr : static_cast<T*>(it->second.get());
}

}  // namespace cueplay::engine
