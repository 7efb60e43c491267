/*
 * Looks up scenes by name or build index and replaces the loaded ones on request. A load request
 * only records an index and hands back an operation; the world's frame loop later calls
 * ApplyPendingLoad, which unloads, builds, marks the operation done and then raises the event.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace cueplay::engine {

Scene::~Scene() = default;

Object* Scene::GetRoot(size_t i) const {
    return i < _roots.size() ? _roots[i].get() : nullptr;
}

std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> roots;
    for (auto& r : _roots)
        roots.push_back(r.get());
    return roots;
}

int SceneManager::Register(std::string name, Builder builder) {
    _entries.push_back({std::move(name), std::move(builder)});
    return static_cast<int>(_entries.size()) - 1;
}

bool SceneManager::IsRegistered(const std::string& name) const {
    for (auto& e : _entries) {
        if (e.name == name)
            return true;
    }
    return false;
}

std::string SceneManager::NameOf(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= SceneCount())
        return {};
    return _entries[static_cast<size_t>(buildIndex)].name;
}

SceneLoadOperation SceneManager::LoadSceneAsync(const std::string& name) {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].name == name)
            return LoadSceneAsync(static_cast<int>(i));
    }
    Log::Error("Scene '" + name + "' is not registered");
    // A failed operation has a flag of its own that is already set, so a caller polling it does
    // not wait forever and a pending request is left alone.
    SceneLoadOperation failed;
    *failed._done = true;
    return failed;
}

SceneLoadOperation SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::Error("No scene with build index " + std::to_string(buildIndex));
        SceneLoadOperation failed;
        *failed._done = true;
        return failed;
    }
    // A later request in the same frame wins; the earlier operation completes with it.
    _pending = buildIndex;
    // The returned copy shares its flag with the stored operation, which is how the caller sees it
    // completed later.
    return _pendingOperation;
}

bool SceneManager::ApplyPendingLoad() {
    if (_pending < 0)
        return false;
    size_t index = static_cast<size_t>(_pending);
    // Cleared before any hook or builder runs, so a load requested by one of them stays pending
    // for the next call, under a fresh operation.
    _pending = -1;
    SceneLoadOperation operation = _pendingOperation;
    _pendingOperation = SceneLoadOperation{};

    for (auto& scene : _world._loaded)
        _world.UnloadScene(scene.get());
    _world._loaded.clear();
    _world._loaded.push_back(std::make_unique<Scene>(_entries[index].name, static_cast<int>(index)));
    _world._building = _world._loaded.back().get();
    _entries[index].builder(_world);
    _world._building = nullptr;

    *operation._done = true;
    // The flag is already set here, so listeners see the operation as done.
    OnSceneLoaded.Invoke(_entries[index].name);
    return true;
}

}  // namespace cueplay::engine
