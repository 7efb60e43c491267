/*
 * Owns the scenes, objects, components, routines and services of the one live world and drives
 * them frame by frame. Objects and components are reached through slot handles whose generation
 * exposes stale ones, and the loops below rely on that check because hooks may create or destroy
 * things at almost any point. Destruction requested by game code is queued and carried out at a
 * fixed step of the frame, children before parents. Cloning and routines share the same rule: ids
 * are collected first, then resolved again before use.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace cueplay::engine {
namespace {

World* g_current = nullptr;

// Packs slot index and generation into one map key, so two generations of a slot never collide.
// Index 2 with generation 3 gives 2 * 2^32 + 3 = 8589934595.
uint64_t Key(HandleId id) {
    return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

namespace detail {
Tracked* Resolve(HandleId id) {
    return g_current ? g_current->Resolve(id) : nullptr;
}
HandleId RemapForClone(HandleId id) {
    return g_current ? g_current->RemapForClone(id) : id;
}
uint64_t CurrentFrame() {
    return g_current ? g_current->TimeData().frameCount : 0;
}
double CurrentScaledTime() {
    return g_current ? g_current->TimeData().time : 0.0;
}
double CurrentUnscaledTime() {
    return g_current ? g_current->TimeData().unscaledTime : 0.0;
}
}  // namespace detail

World::World(std::unique_ptr<Clock> clock) : _clock(std::move(clock)), _scenes(*this) {
    // Handles resolve through the single global pointer, so a second world would take over the
    // handles of the first. The throw comes before the pointer is changed.
    if (g_current)
        throw std::logic_error("only one World may exist at a time");
    g_current = this;
    _slots.resize(1);  // index 0 is the null handle
    _persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    // Objects made before the first scene load (tests, start-up) live in an unnamed scene that the
    // first load replaces like any other.
    _loaded.push_back(std::make_unique<Scene>("", -1));
}

World::~World() {
    _tearingDown = true;
    for (auto& scene : _loaded)
        UnloadScene(scene.get());
    UnloadScene(_persistent.get());
    // Routines whose host was destroyed above are already gone; this ends those still in the map.
    for (auto& [id, entry] : _routineMap)
        DestroyRoutine(entry);
    _routineMap.clear();
    _instances.clear();
    // Plain services go last, newest first: they may still be asked things while objects die.
    for (auto it = _serviceOrder.rbegin(); it != _serviceOrder.rend(); ++it)
        _services.erase(*it);
    // Cleared last, because hooks and service destructors that run above may still resolve handles
    // or ask for the current world.
    g_current = nullptr;
}

World* World::Current() {
    return g_current;
}

// ---------------------------------------------------------------- slots

HandleId World::Allocate(Tracked* target) {
    HandleId id = Reserve();
    Bind(id, target);
    return id;
}

// Hands out an id before its target exists. Until Bind is called the id resolves to null, which
// lets Clone know the ids of all component copies before it makes the first one.
HandleId World::Reserve() {
    uint32_t index;
    if (!_freeSlots.empty()) {
        index = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(_slots.size());
        _slots.push_back({});
    }
    // A reused slot carries the generation that Free raised, so the new id differs from each
    // earlier id for the same index.
    return {index, _slots[index].generation};
}

void World::Bind(HandleId id, Tracked* target) {
    _slots[id.index].target = target;
    target->_id = id;
}

void World::Free(HandleId id) {
    // A stale or repeated Free must do nothing: putting an index on the free list twice would give
    // two targets the same slot.
    if (id.IsNull() || id.index >= _slots.size() || _slots[id.index].generation != id.generation)
        return;
    Slot& slot = _slots[id.index];
    slot.target = nullptr;
    // Invalidates the outstanding handles. If the slot was at generation 4, it is now at 5, and a
    // handle that still says 4 resolves to null even after the slot is reused.
    ++slot.generation;
    _freeSlots.push_back(id.index);
}

Tracked* World::Resolve(HandleId id) const {
    if (id.IsNull() || id.index >= _slots.size())
        return nullptr;
    const Slot& slot = _slots[id.index];
    return slot.generation == id.generation ? slot.target : nullptr;
}

// Translates a handle only while Clone is copying components. A handle to something outside the
// cloned subtree is not in the map and keeps naming the same target.
HandleId World::RemapForClone(HandleId id) const {
    if (!_cloneMap)
        return id;
    auto it = _cloneMap->find(Key(id));
    return it == _cloneMap->end() ? id : it->second;
}

// ---------------------------------------------------------------- objects

Scene* World::ActiveScene() const {
    return _loaded.empty() ? nullptr : _loaded.back().get();
}

Scene* World::SceneBeingBuilt() const {
    return _building ? _building : ActiveScene();
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> scenes;
    for (auto& s : _loaded)
        scenes.push_back(s.get());
    // The persistent scene comes last, so Find and FindActive prefer a match in an ordinary scene.
    scenes.push_back(_persistent.get());
    return scenes;
}

Object* World::CreateObject(std::string name, Object* parent) {
    auto object = std::unique_ptr<Object>(new Object(this, std::move(name)));
    Allocate(object.get());
    ++_liveObjects;
    // Taken before ownership moves into the parent's child list or the scene's root list.
    Object* raw = object.get();
    // A child gets a parent and no scene of its own here; only roots are given a scene pointer.
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        AttachRoot(std::move(object), SceneBeingBuilt());
    }
    return raw;
}

void World::AttachRoot(std::unique_ptr<Object> object, Scene* scene) {
    object->_parent = nullptr;
    object->_scene = scene;
    scene->_roots.push_back(std::move(object));
}

// Takes the object out of the list that owns it and passes ownership to the caller, who must
// attach it elsewhere or let it be deleted. The object must be in its parent's child list or,
// without a parent, in its scene's root list.
std::unique_ptr<Object> World::DetachFromParent(Object* object) {
    std::vector<std::unique_ptr<Object>>& siblings =
        object->_parent ? object->_parent->_children : object->_scene->_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == object; });
    std::unique_ptr<Object> owned = std::move(*it);
    siblings.erase(it);
    object->_parent = nullptr;
    object->_scene = nullptr;
    return owned;
}

Object* World::Find(std::string_view path) const {
    auto slash = path.find('/');
    // For "Menu/Panel/Title" this is "Menu", and "Panel/Title" is passed on to the matching root.
    // Without a slash it is the whole path.
    std::string_view first = path.substr(0, slash);
    for (Scene* scene : LoadedScenes()) {
        for (auto& root : scene->_roots) {
            if (root->Name() != first || !root->IsActiveSelf())
                continue;
            if (slash == std::string_view::npos)
                return root.get();
            // Several roots may share a name, so a root that lacks the rest of the path does not
            // end the search.
            if (Object* found = root->Find(path.substr(slash + 1)))
                return found;
        }
    }
    return nullptr;
}

Object* World::FindActive(const std::function<bool(Object&)>& match) const {
    // Depth first, parent before children. An inactive object hides its whole subtree, even
    // children that are active themselves. The walk is a std::function so that the lambda can call
    // itself.
    std::function<Object*(Object*)> walk = [&](Object* o) -> Object* {
        if (!o->IsActiveSelf())
            return nullptr;
        if (match(*o))
            return o;
        for (size_t i = 0; i < o->ChildCount(); ++i)
            if (Object* found = walk(o->GetChild(i)))
                return found;
        return nullptr;
    };
    for (Scene* scene : LoadedScenes())
        for (auto& root : scene->_roots)
            if (Object* found = walk(root.get()))
                return found;
    return nullptr;
}

void World::MarkPersistent(Object* object) {
    // Persistence belongs to whole trees: marking a nested object moves its topmost ancestor, and
    // with it all siblings, to the persistent scene.
    Object* root = object;
    while (root->_parent)
        root = root->_parent;
    if (root->_scene == _persistent.get())
        return;
    auto owned = DetachFromParent(root);
    AttachRoot(std::move(owned), _persistent.get());
}

bool World::IsPersistent(const Object* object) const {
    return object->GetScene() == _persistent.get();
}

void World::Destroy(Object* object) {
    if (!object || object->_pendingDestroy)
        return;
    // Only the top of the subtree is queued, and by id, so the flush can tell when an earlier
    // entry has already removed it.
    _pendingObjects.push_back(object->Id());
    // The subtree receives no further hooks, but stays in place and reachable until the flush.
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->_pendingDestroy = true;
        for (auto& child : o->_children)
            stack.push_back(child.get());
    }
}

void World::Destroy(Component* component) {
    if (!component || component->_pendingDestroy)
        return;
    component->_pendingDestroy = true;
    _pendingComponents.push_back(component->Id());
}

// ---------------------------------------------------------------- clone

Object* World::Clone(const Object* source, Object* parent) {
    if (!source)
        return nullptr;
    // Copying takes two passes. CloneTree builds all objects and reserves an id for each
    // component; only then are components copied. A component may refer to one that comes later in
    // the tree, so the new ids must all be known beforehand.
    std::unordered_map<uint64_t, HandleId> map;
    std::vector<ClonePlanEntry> plan;
    std::unique_ptr<Object> copy = CloneTree(source, plan, map);

    // Copy the components with the remap table in force, so every handle they copy that names
    // something inside the source subtree comes out naming the copy.
    _cloneMap = &map;
    for (auto& step : plan) {
        std::unique_ptr<Component> c = step.source->_copier ? step.source->_copier(*step.source) : nullptr;
        if (!c) {
            Log::Error("Clone: a component of " + source->Path() + " cannot be copied; the copy lacks it");
            // The map still leads to this id, so handles in the copy that named the uncopied
            // component resolve to null instead of reaching back to the original.
            Free(step.id);
            continue;
        }
        // Carried over so that the copy can itself be cloned.
        c->_copier = step.source->_copier;
        c->_object = step.target;
        Bind(step.id, c.get());
        c->_creationOrder = ++_componentOrder;
        _components.push_back({step.id, c.get()});
        step.target->_components.push_back(std::move(c));
    }
    // The table is a local of this call, and handles copied by the hooks below must keep their own
    // targets.
    _cloneMap = nullptr;

    Object* raw = copy.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(copy));
    } else {
        AttachRoot(std::move(copy), SceneBeingBuilt());
    }
    // Hooks run only now, when the whole copy exists and is wired.
    OnActiveChanged(raw);
    return raw;
}

std::unique_ptr<Object> World::CloneTree(const Object* source, std::vector<ClonePlanEntry>& plan,
                                         std::unordered_map<uint64_t, HandleId>& map) {
    auto copy = std::unique_ptr<Object>(new Object(this, source->_name));
    copy->_tag = source->_tag;
    copy->_activeSelf = source->_activeSelf;
    copy->_rect = source->_rect;
    // The copied rect still points at the source's owner, so it has to be set to the new object.
    copy->_rect._owner = copy.get();
    Allocate(copy.get());
    ++_liveObjects;
    map[Key(source->Id())] = copy->Id();
    for (auto& c : source->_components) {
        // A component about to be destroyed is left out of both plan and map.
        if (c->_pendingDestroy)
            continue;
        HandleId id = Reserve();
        map[Key(c->Id())] = id;
        // Entries are added parent first, then child by child, which is also the order in which
        // the copies get their creation numbers.
        plan.push_back({c.get(), copy.get(), id});
    }
    for (auto& child : source->_children) {
        auto childCopy = CloneTree(child.get(), plan, map);
        childCopy->_parent = copy.get();
        copy->_children.push_back(std::move(childCopy));
    }
    return copy;
}

// ---------------------------------------------------------------- component state

void World::RegisterComponent(Component* component) {
    Allocate(component);
    component->_creationOrder = ++_componentOrder;
    // Id and pointer are kept together so the hook loops can find out that a component is gone
    // without touching the pointer.
    _components.push_back({component->Id(), component});
}

// Brings a component's hooks in line with its current state: OnCreated once, the first time its
// object is active, then OnEnabled or OnDisabled only when the live state flips. A disabled
// component on an active object is therefore created but not enabled.
void World::UpdateLiveState(Component* c, bool stopRoutinesIfInactive) {
    Object* object = c->_object;
    if (!object)
        return;
    bool active = object->IsActiveInHierarchy();
    if (active && !c->_created) {
        // Set before the hook, so that a state change made inside OnCreated re-enters this method
        // without running the hook twice.
        c->_created = true;
        c->OnCreated();
        active = object->IsActiveInHierarchy();  // the hook may have changed it
    }
    bool live = active && c->_enabled && c->_created;
    if (live && !c->_live) {
        c->_live = true;
        c->OnEnabled();
    } else if (!live && c->_live) {
        c->_live = false;
        c->OnDisabled();
    }
    // Routines end when the object becomes inactive. Disabling just the component passes false
    // here and leaves them running.
    if (!active && stopRoutinesIfInactive)
        StopRoutines(c);
}

void World::OnActiveChanged(Object* root) {
    // Snapshot first: hooks may add or remove components and children.
    std::vector<Handle<Component>> affected;
    std::vector<Object*> stack{root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->_components)
            affected.emplace_back(c.get());
        // Pushed in reverse because the stack pops the last one first: children A, B are pushed as
        // B, A and visited as A, B.
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it)
            stack.push_back(it->get());
    }
    for (auto& h : affected) {
        // A hook earlier in this loop may have destroyed the component, hence the handle.
        if (Component* c = h.Get())
            UpdateLiveState(c, true);
    }
}

void World::OnComponentEnabledChanged(Component* component) {
    UpdateLiveState(component, false);
}

// ---------------------------------------------------------------- frame loop

void World::Frame() {
    _time.BeginFrame(_clock->Now());  // 1. frame clock
    RunStage(FrameStage::Poll);       // 2. window, input, network and media events
    _input.TakeSnapshot();            // 3. input as it stands for the whole frame
    RunFirstFrameHooks();             // 4. first-frame hooks of components new since last frame
    RunFrameHooks();                  // 5. per-frame hooks
    RunRoutines();                    // 6. routines whose wait is over
    RunLateFrameHooks();              // 7. late per-frame hooks
    FlushDestroyed();                 // 8. deferred destruction, children before parents
    // The second flush removes what hooks and the builder queued during the change, and drops the
    // old scene's entries from the component list, before layout and drawing.
    if (_scenes.ApplyPendingLoad())
        FlushDestroyed();          // 9. scene change
    RunStage(FrameStage::Layout);  // 10. layout rebuilds
    RunStage(FrameStage::Render);  // 11. draw
}

int World::AddStage(FrameStage stage, std::function<void()> fn) {
    int id = _nextStageId++;
    _stages.push_back({id, stage, std::move(fn)});
    return id;
}

void World::RemoveStage(int id) {
    std::erase_if(_stages, [id](const StageEntry& e) { return e.id == id; });
}

void World::RunStage(FrameStage stage) {
    // Ids are collected first because a callback may add or remove stages. One removed by an
    // earlier callback is skipped; one added now waits for the next run of this stage.
    std::vector<int> ids;
    for (auto& e : _stages) {
        if (e.stage == stage)
            ids.push_back(e.id);
    }
    for (int id : ids) {
        auto it =
            std::find_if(_stages.begin(), _stages.end(), [id](const StageEntry& e) { return e.id == id; });
        if (it != _stages.end()) {
            auto fn = it->fn;  // the stage may remove itself
            fn();
        }
    }
}

void World::RunFirstFrameHooks() {
    // The copy lets hooks create components while the loop runs. One created in OnFrame of frame
    // 10 gets OnFirstFrame in frame 11, ahead of its first OnFrame.
    auto snapshot = _components;
    for (auto& [id, c] : snapshot) {
        // The id is resolved before the pointer is used, since the component may have been
        // deleted. One that is inactive or disabled is not marked as started and is tried again
        // next frame.
        if (Resolve(id) != c || c->_started || !c->IsActiveAndEnabled())
            continue;
        c->_started = true;
        c->OnFirstFrame();
    }
}

void World::RunFrameHooks() {
    auto snapshot = _components;
    for (auto& [id, c] : snapshot) {
        // Requiring the started flag keeps OnFrame from running before OnFirstFrame.
        if (Resolve(id) == c && c->_started && c->IsActiveAndEnabled())
            c->OnFrame();
    }
}

void World::RunLateFrameHooks() {
    auto snapshot = _components;
    for (auto& [id, c] : snapshot) {
        if (Resolve(id) == c && c->_started && c->IsActiveAndEnabled())
            c->OnLateFrame();
    }
}

void World::FlushDestroyed() {
    // Hooks run below may queue more destruction, so this repeats until both queues are empty.
    // Each queue is moved out first, so additions do not disturb the list being walked.
    while (!_pendingComponents.empty() || !_pendingObjects.empty()) {
        auto components = std::move(_pendingComponents);
        _pendingComponents.clear();
        for (HandleId id : components) {
            if (auto* c = static_cast<Component*>(Resolve(id))) {
                // Read before the component is ended. DestroyComponentNow only runs hooks and
                // frees the slot; erasing the owner's pointer is what deletes the component.
                Object* owner = c->_object;
                DestroyComponentNow(c);
                std::erase_if(owner->_components, [c](auto& p) { return p.get() == c; });
            }
        }
        auto objects = std::move(_pendingObjects);
        _pendingObjects.clear();
        for (HandleId id : objects) {
            if (auto* o = static_cast<Object*>(Resolve(id)))
                DestroySubtreeNow(o);
        }
    }
    std::erase_if(_components, [this](const auto& entry) { return Resolve(entry.first) != entry.second; });
}

// Ends a component without deleting it. OnDisabled runs only if it was live and OnDestroyed only
// if it was created, so one whose object was never active gets neither. The slot is freed last, so
// handles to the component still resolve inside both hooks.
void World::DestroyComponentNow(Component* c) {
    if (c->_live) {
        c->_live = false;
        c->OnDisabled();
    }
    if (c->_created)
        c->OnDestroyed();
    StopRoutines(c);
    Free(c->Id());
}

void World::DestroySubtreeNow(Object* object) {
    // Children first, in drawing order. A hook may add children while we go, so loop until none.
    while (object->ChildCount() > 0)
        DestroySubtreeNow(object->GetChild(0));
    for (auto& c : object->_components) {
        // Skips a component whose slot has already been freed, so its hooks do not run twice.
        if (Resolve(c->Id()) == c.get())
            DestroyComponentNow(c.get());
    }
    // The component hooks just run may have added children, which must go before the object does.
    while (object->ChildCount() > 0)
        DestroySubtreeNow(object->GetChild(0));
    Free(object->Id());
    --_liveObjects;
    // Leaving the owner's list is also what lets the loops over children and roots come to an end,
    // as they always take the first entry.
    auto owned = DetachFromParent(object);
    owned.reset();
}

void World::UnloadScene(Scene* scene) {
    // Checks the count again after each root, so roots added by hooks during the unload are
    // destroyed too.
    while (scene->RootCount() > 0)
        DestroySubtreeNow(scene->GetRoot(0));
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* host, Routine routine) {
    if (!host || !routine.IsValid())
        return {};
    if (!host->_object || !host->_object->IsActiveInHierarchy() || host->_pendingDestroy) {
        Log::Warning("Routine not started: its host " +
                     (host->_object ? host->_object->Path() : std::string("?")) +
                     " is inactive or being destroyed");
        return {};
    }
    uint64_t id = _nextRoutineId++;
    // The map now owns the coroutine. The entry is stored before the first resume so that the
    // routine can be found, and stopped, while it runs.
    _routineMap.emplace(id, RoutineEntry{id, Handle<Component>(host), routine.Release()});
    ResumeRoutine(id);  // runs at once up to its first wait
    // The routine may already have finished, in which case the id is no longer in the map and
    // counts as not running.
    return {id};
}

void World::StopRoutine(RoutineHandle handle) {
    auto it = _routineMap.find(handle.id);
    if (it == _routineMap.end())
        return;
    // A coroutine must not be destroyed while it is executing, and that includes outer routines
    // whose code led to this call.
    if (std::find(_resumeStack.begin(), _resumeStack.end(), handle.id) != _resumeStack.end()) {
        // It is executing right now (it stopped itself, or something it called did): finish it
        // when it next suspends.
        it->second.dead = true;
        return;
    }
    DestroyRoutine(it->second);
    _routineMap.erase(it);
}

void World::StopRoutines(const Component* host) {
    // Collected first, because StopRoutine may erase entries from the map being walked.
    std::vector<uint64_t> ids;
    for (auto& [id, entry] : _routineMap) {
        if (entry.host.Id() == host->Id())
            ids.push_back(id);
    }
    for (uint64_t id : ids)
        StopRoutine({id});
}

bool World::IsRoutineRunning(RoutineHandle handle) const {
    auto it = _routineMap.find(handle.id);
    // A routine stopped during its own run stays in the map until it suspends, but already counts
    // as not running.
    return it != _routineMap.end() && !it->second.dead;
}

size_t World::RunningRoutineCount() const {
    return static_cast<size_t>(
        std::count_if(_routineMap.begin(), _routineMap.end(), [](const auto& e) { return !e.second.dead; }));
}

// Releases the coroutine but leaves the map entry to the caller. The root is emptied, so a second
// call on the same entry does nothing, which ResumeRoutine relies on.
void World::DestroyRoutine(RoutineEntry& entry) {
    if (entry.root)
        entry.root.destroy();
    entry.root = {};
    entry.dead = true;
}

namespace {

// Finds the innermost routine, the one whose wait counts and which has to be resumed. If the root
// is waiting for A and A for B, this is B.
Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child)
        h = h.promise().child;
    return h;
}

bool WaitIsOver(const detail::WaitState& w, const TimeState& time) {
    using Kind = detail::WaitState::Kind;
    switch (w.kind) {
        case Kind::None:
            return true;
        case Kind::NextFrame:
            return time.frameCount > w.frame;
        case Kind::Seconds:
            // The frame test holds even when the time is already up, so such a wait lasts until a
            // later frame. With frame 10 and until 5.0, frame 11 at 4.9 s keeps waiting and frame
            // 12 at 5.1 s goes on.
            return time.frameCount > w.frame && time.time >= w.until;
        case Kind::RealtimeSeconds:
            return time.frameCount > w.frame && time.unscaledTime >= w.until;
        case Kind::Until:
            // Has no frame test: the predicate is asked on each check and may end the wait in the
            // same frame.
            return w.predicate();
    }
    return true;
}

}  // namespace

void World::ResumeRoutine(uint64_t id) {
    auto it = _routineMap.find(id);
    if (it == _routineMap.end() || it->second.dead)
        return;
    // Marks the routine as executing, so that StopRoutine defers. Ids stack up when one routine
    // starts another.
    _resumeStack.push_back(id);
    Leaf(it->second.root).resume();
    _resumeStack.pop_back();
    it = _routineMap.find(id);  // entries are never erased while on the resume stack
    RoutineEntry& entry = it->second;
    if (entry.root.done()) {
        // An error that escapes a routine is logged and goes no further, so the frame loop and the
        // other routines carry on.
        if (auto error = entry.root.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                Log::Error(std::string("A routine ended with an error: ") + e.what());
            } catch (...) {
                Log::Error("A routine ended with an unknown error");
            }
        }
        DestroyRoutine(entry);
    }
    // Reached both by a routine that has finished and by one that was stopped while it ran.
    if (entry.dead) {
        DestroyRoutine(entry);
        _routineMap.erase(it);
    }
}

void World::RunRoutines() {
    // Routines started during this pass are not in the list; StartRoutine has already run them up
    // to their first wait.
    std::vector<uint64_t> ids;
    ids.reserve(_routineMap.size());
    for (auto& [id, entry] : _routineMap)
        ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = _routineMap.find(id);
        if (it == _routineMap.end())
            continue;
        RoutineEntry& entry = it->second;
        // A routine does not outlive its host, even if nothing stopped it explicitly.
        if (entry.dead || !entry.host) {
            StopRoutine({id});
            continue;
        }
        if (WaitIsOver(Leaf(entry.root).promise().wait, _time))
            ResumeRoutine(id);
    }
}

// ---------------------------------------------------------------- instances

Component* World::RegisteredInstance(std::type_index type) const {
    auto it = _instances.find(type);
    // The entry is a handle, so a destroyed instance reads as null without having been
    // unregistered.
    return it == _instances.end() ? nullptr : it->second.Get();
}

void World::RegisterInstance(std::type_index type, Component* instance) {
    _instances.insert_or_assign(type, Handle<Component>(instance));
}

void World::UnregisterInstance(std::type_index type, const Component* instance) {
    auto it = _instances.find(type);
    // Only the registered instance can remove the entry; a duplicate that goes away leaves it in
    // place.
    if (it != _instances.end() && it->second.Get() == instance)
        _instances.erase(it);
}

void World::ResetService(std::type_index type) {
    _services.erase(type);
    // The order list must match the map, since the destructor uses it to decide which service goes
    // first.
    std::erase(_serviceOrder, type);
}

}  // namespace cueplay::engine
