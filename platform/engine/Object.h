#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/RectTransform.h"

namespace cueplay::engine {

class Component;
class World;
class Scene;

// A screen object: a node of the scene tree with a rectangle and components. Children are kept in
// drawing order (first drawn first). An object is owned by its parent, a root object by its scene.
class Object final : public Tracked {
  public:
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& GetWorld() const { return *_world; }
    Scene* GetScene() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }

    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsPendingDestroy() const { return _pendingDestroy; }

    RectTransform& Rect() { return _rect; }
    const RectTransform& Rect() const { return _rect; }

    Object* Parent() const { return _parent; }
    // Moves this object (with its subtree) under `parent`, as its last child; nullptr makes it a root
    // of the scene it is in. Re-parenting under an ancestor-free target only: an object cannot become
    // its own descendant.
    void SetParent(Object* parent);
    size_t ChildCount() const { return _children.size(); }
    Object* GetChild(size_t index) const {
        return index < _children.size() ? _children[index].get() : nullptr;
    }
    std::vector<Object*> Children() const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsDescendantOf(const Object* ancestor) const;

    // Finds a descendant by a "/"-separated path of names ("Panel/Label").
    Object* Find(std::string_view path) const;
    // Depth-first search of the subtree (this object included) by name.
    Object* FindInChildren(std::string_view name);
    // Path of names from the root, for logs and tests.
    std::string Path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  private:
    friend class World;
    friend class Scene;
    Object(World* world, std::string name);

    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T>
    void CollectComponents(std::vector<T*>& out, bool includeInactive) const;

    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    bool _activeSelf = true;
    bool _pendingDestroy = false;
    RectTransform _rect;
    Object* _parent = nullptr;
    Scene* _scene = nullptr;  // the scene of a root object; children ask their root
    std::vector<std::unique_ptr<Object>> _children;
    std::vector<std::unique_ptr<Component>> _components;
};

namespace detail {
template <class T>
std::unique_ptr<Component> CopyComponent(const Component& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(source));
    } else {
        return nullptr;
    }
}
}  // namespace detail

}  // namespace cueplay::engine

#include "platform/engine/Component.h"

namespace cueplay::engine {

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->_copier = &detail::CopyComponent<T>;
    return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T>
T* Object::GetComponent() const {
    for (auto& c : _components) {
        if (c->IsPendingDestroy())
            continue;
        if (auto* typed = dynamic_cast<T*>(c.get()))
            return typed;
    }
    return nullptr;
}

template <class T>
void Object::CollectComponents(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !IsActiveInHierarchy())
        return;
    for (auto& c : _components) {
        if (c->IsPendingDestroy())
            continue;
        if (auto* typed = dynamic_cast<T*>(c.get()))
            out.push_back(typed);
    }
    for (auto& child : _children)
        child->CollectComponents(out, includeInactive);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectComponents(found, includeInactive);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectComponents(found, includeInactive);
    return found;
}

template <class T>
T* Object::GetComponentInParent() const {
    for (const Object* o = this; o; o = o->Parent()) {
        if (auto* c = o->GetComponent<T>())
            return c;
    }
    return nullptr;
}

}  // namespace cueplay::engine
