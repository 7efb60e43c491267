#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::app {

// The objects on screen as a scripted learner finds and presses them: by name, in tree order over
// every loaded scene, active ones only, pressed in their middle when nothing covers them there.
class ScreenObjects {
  public:
    // Depth first; stops at the first `match`.
    static engine::Object* FindActive(engine::World& world,
                                      const std::function<bool(engine::Object&)>& match);
    // Every active object, in the same order.
    static void ForEachActive(engine::World& world, const std::function<void(engine::Object&)>& visit);

    static engine::Vec2 Middle(const engine::Object& o);
    // Whether a press at `p` reaches `o` as the learner's would: the topmost raycast target there
    // is `o`, inside it or what it lies in (not something drawn over it, such as an overlay), and
    // the button it belongs to, if any, takes presses now.
    static bool Pressable(const engine::Object& o, engine::Vec2 p);
};

}  // namespace cueplay::app
