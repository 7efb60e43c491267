/*
 * Maintains the tree of screen objects: activity, parent links, sibling order, lookup by name and
 * attaching components. Ownership lies in the sibling lists, so moving a node means moving its
 * owning pointer from one list to another. An object is active in effect only if it and its whole
 * parent chain are switched on, and the world is told when a switch or a move changes that
 * effective state.
 */
#include "platform/engine/Object.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"

namespace cueplay::engine {

Object::Object(World* world, std::string name) : _world(world), _name(std::move(name)), _rect(this) {}

Object::~Object() = default;

Scene* Object::GetScene() const {
    const Object* root = this;
    while (root->_parent)
        root = root->_parent;
    return root->_scene;
}

bool Object::IsActiveInHierarchy() const {
    for (const Object* o = this; o; o = o->_parent) {
        if (!o->_activeSelf)
            return false;
    }
    return true;
}

void Object::SetActive(bool active) {
    if (_activeSelf == active)
        return;
    // Under an inactive parent the effective state stays false whichever way the flag goes, so the
    // world is not notified.
    bool parentActive = !_parent || _parent->IsActiveInHierarchy();
    _activeSelf = active;
    if (parentActive)
        _world->OnActiveChanged(this);
}

void Object::SetParent(Object* parent) {
    if (parent == _parent)
        return;
    // A cycle would make every loop that follows _parent run forever.
    if (parent && (parent == this || parent->IsDescendantOf(this))) {
        Log::Error("SetParent: " + Path() + " cannot become a child of its own subtree");
        return;
    }
    // Both values come from walking the parent chain, so they must be read before the object is
    // detached.
    bool wasActive = IsActiveInHierarchy();
    Scene* scene = GetScene();
    auto self = _world->DetachFromParent(this);
    if (parent) {
        _parent = parent;
        parent->_children.push_back(std::move(self));
    } else {
        _world->AttachRoot(std::move(self), scene);
    }
    // Moving an active object under an inactive parent, for example, turns true into false without
    // touching its own flag.
    if (wasActive != IsActiveInHierarchy())
        _world->OnActiveChanged(this);
}

// Returns a snapshot, so the caller can reorder or re-parent children while looping over it.
std::vector<Object*> Object::Children() const {
    std::vector<Object*> out;
    out.reserve(_children.size());
    for (auto& c : _children)
        out.push_back(c.get());
    return out;
}

namespace {
template <class Vec>
int IndexIn(const Vec& siblings, const Object* self) {
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == self)
            return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

int Object::SiblingIndex() const {
    return _parent ? IndexIn(_parent->_children, this) : (_scene ? IndexIn(_scene->_roots, this) : 0);
}

void Object::SetSiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    int current = IndexIn(siblings, this);
    if (current < 0)
        return;
    // The index is the final position, counted after removal: in A, B, C, D, moving A to 2 gives
    // B, C, A, D. Out-of-range values are clamped to the ends.
    int last = static_cast<int>(siblings.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current)
        return;
    // Take ownership out first; erasing a slot that still owned the object would destroy it.
    auto owned = std::move(siblings[static_cast<size_t>(current)]);
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, std::move(owned));
}

void Object::SetAsLastSibling() {
    // Any index past the end works here, since it is clamped to the last position.
    SetSiblingIndex(1 << 30);
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* o = _parent; o; o = o->_parent) {
        if (o == ancestor)
            return true;
    }
    return false;
}

// Descends one name per level and takes the first match without backtracking: with two children
// called "Panel", only the first is searched for "Label". An empty path returns this object.
Object* Object::Find(std::string_view path) const {
    const Object* node = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Object* next = nullptr;
        for (auto& child : node->_children) {
            if (child->_name == part) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return nullptr;
        node = next;
        // The npos test matters: npos + 1 wraps to 0, which would keep the whole path and search
        // for the last name again.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(node);
}

Object* Object::FindInChildren(std::string_view name) {
    if (_name == name)
        return this;
    for (auto& child : _children) {
        if (Object* found = child->FindInChildren(name))
            return found;
    }
    return nullptr;
}

std::string Object::Path() const {
    std::string path = _name;
    for (const Object* o = _parent; o; o = o->_parent)
        path = o->_name + "/" + path;
    return path;
}

Component* Object::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner is set and the component stored before the world hears of it. The raw pointer
    // stays valid because moving a unique_ptr does not move the component.
    raw->_object = this;
    _components.push_back(std::move(component));
    _world->RegisterComponent(raw);
    _world->OnComponentEnabledChanged(raw);
    return raw;
}

}  // namespace cueplay::engine
