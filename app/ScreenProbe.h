#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Math.h"

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::app {

// What the screen shows, asked the way a learner's pointer meets it: where an object is drawn,
// whether a press there reaches it, where a point of the lesson's picture lies on the screen.
// Shared by the learners that act through the input queue (scripted, autopilot).
class ScreenProbe {
  public:
    // Depth first over every loaded scene, active objects only; the first that matches.
    static engine::Object* FindActive(engine::World& world,
                                      const std::function<bool(engine::Object&)>& match);
    // The middle of an object as drawn, in screen pixels.
    static engine::Vec2 Middle(const engine::Object& object);
    // Whether a press at `point` reaches `object` as the learner's would: the topmost raycast
    // target there is the object, inside it or what it lies in (not something drawn over it),
    // and the button it belongs to, if any, takes presses now.
    static bool Pressable(const engine::Object& object, engine::Vec2 point);
    // The middle of `object` when a press there reaches it.
    static std::optional<engine::Vec2> PressPoint(const engine::Object& object);
    // The screen point of a point of the lesson's picture (XML coordinates), once the activity
    // screen is up.
    static std::optional<engine::Vec2> ScreenOfXML(engine::World& world, engine::Vec2 xml);
    // The name of what a press at `point` would reach (the topmost raycast target's object), or
    // empty when nothing takes it.
    static std::string CoverAt(engine::Vec2 point);
    // Whether an active image in `object`'s tree is painted in `color` (to within a hundredth per
    // channel): how a button shows its answer.
    static bool Painted(const engine::Object& object, const engine::Color& color);
};

}  // namespace cueplay::app
