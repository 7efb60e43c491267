#pragma once

#include <cstdint>
#include <functional>

namespace cueplay::engine {

class World;

// Identity of an object or component: a slot in the world's table and the generation that slot had
// when it was given out. Destroying frees the slot and bumps its generation, so old ids go stale.
struct HandleId {
    uint32_t index = 0;  // 0 is never a valid slot
    uint32_t generation = 0;

    constexpr bool IsNull() const { return index == 0; }
    constexpr bool operator==(const HandleId&) const = default;
};

// Base of everything a handle can name.
class Tracked {
  public:
    HandleId Id() const { return _id; }

  protected:
    Tracked() = default;
    // Copies are new identities; the world assigns the id.
    Tracked(const Tracked&) {}
    Tracked& operator=(const Tracked&) { return *this; }
    ~Tracked() = default;

  private:
    friend class World;
    HandleId _id;
};

namespace detail {
Tracked* Resolve(HandleId id);
// While a subtree is cloned, handles copied along with its components are rewritten through this.
HandleId RemapForClone(HandleId id);
}  // namespace detail

// A generational reference. Anything that outlives the current call refers to objects and
// components through one of these; Get() returns nullptr once the target has been destroyed.
template <class T>
class Handle {
  public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : _id(target ? static_cast<const Tracked*>(target)->Id() : HandleId{}) {}
    Handle(const Handle& other) : _id(detail::RemapForClone(other._id)) {}
    Handle& operator=(const Handle& other) {
        _id = detail::RemapForClone(other._id);
        return *this;
    }
    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle&&) noexcept = default;

    T* Get() const { return static_cast<T*>(detail::Resolve(_id)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    HandleId Id() const { return _id; }
    void Reset() { _id = {}; }

    bool operator==(const Handle& o) const { return _id == o._id; }

  private:
    HandleId _id;
};

}  // namespace cueplay::engine
