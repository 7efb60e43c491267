#pragma once

#include <functional>
#include <optional>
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
    // The middle of `o` when a press there reaches it.
    static std::optional<engine::Vec2> PressPoint(const engine::Object& o);
    // The screen point of a point of the lesson's picture (XML coordinates), once the activity
    // screen is up.
    static std::optional<engine::Vec2> ScreenOfXML(engine::World& world, engine::Vec2 xml);
    // The name of what a press at `p` would reach (the topmost raycast target's object), or empty
    // when nothing takes it there.
    static std::string CoverAt(engine::Vec2 p);
    // Whether an active image in `o`'s tree is painted in `color` (to within a hundredth per
    // channel): how a button shows its answer.
    static bool Painted(const engine::Object& o, const engine::Color& color);
};

}  // namespace cueplay::app
