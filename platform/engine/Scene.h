#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Event.h"

namespace cueplay::engine {

class Object;
class World;

// A loaded scene: the roots of its object tree. The world keeps one extra scene for objects that
// survive scene changes.
class Scene {
  public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    ~Scene();
    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    size_t RootCount() const { return _roots.size(); }
    Object* GetRoot(size_t i) const;
    std::vector<Object*> Roots() const;

  private:
    friend class World;
    friend class Object;
    std::string _name;
    int _buildIndex;
    std::vector<std::unique_ptr<Object>> _roots;
};

// The result of a scene load request; done once the new scene has been built.
class SceneLoadOperation {
  public:
    bool IsDone() const { return *_done; }

  private:
    friend class SceneManager;
    std::shared_ptr<bool> _done = std::make_shared<bool>(false);
};

// Scenes registered by name with a builder. Loading is asynchronous and single: the request is
// carried out at the frame's scene-change step, after deferred destruction, where every loaded
// scene is unloaded (its objects destroyed, children before parents) and the new one is built.
class SceneManager {
  public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(World& world) : _world(world) {}

    // Registration order gives the build index.
    int Register(std::string name, Builder builder);
    bool IsRegistered(const std::string& name) const;
    int SceneCount() const { return static_cast<int>(_entries.size()); }
    std::string NameOf(int buildIndex) const;

    SceneLoadOperation LoadSceneAsync(const std::string& name);
    SceneLoadOperation LoadSceneAsync(int buildIndex);
    bool HasPendingLoad() const { return _pending >= 0; }

    // Raised after a scene has been built (name of the new scene).
    Event<const std::string&> OnSceneLoaded;

    // Frame-loop step. Returns true if a scene was changed.
    bool ApplyPendingLoad();

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    World& _world;
    std::vector<Entry> _entries;
    int _pending = -1;
    SceneLoadOperation _pendingOperation;
};

}  // namespace cueplay::engine
