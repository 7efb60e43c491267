#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/ScriptedLearner.h"
#include "platform/engine/Math.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// The keyboard steps of a scripted learner. Keys go into the world's input queue as the window's
// keyboard sends them, so everything they do goes through the keyboard focus and the widgets it
// reaches; what to focus is found by what the learner would perceive (a name read out, a colour
// seen), never by where an object lies in the tree.
//   key KEY...            press and let go each key in turn, one a frame: tab, shift+tab, enter,
//                         space, up, down, left, right, escape, home, end, backspace (a field
//                         being edited hears the editing keys among them, as from the window)
//   tab-to TEXT           once something the keyboard reaches is called TEXT (or a name holding
//                         it), press Tab until it has the focus
//   tab-to-color 0xRRGGBB [TOLERANCE]
//                         press Tab until the focus ring surrounds the middle of the largest area
//                         drawn in that colour (looked at before the first Tab): a part of the
//                         picture chosen where it is seen (needs a run that draws)
//   hold-key KEY SECONDS  keep a key down for SECONDS of game time, then let go
class ScriptedKeys {
  public:
    using Step = ScriptedLearner::Step;
    enum class Result { Waiting, Done, Failed };

    static bool Handles(const std::string& word);
    // Fills `step` from a line's word and the rest; false with `why` when the line is wrong.
    static bool Parse(const std::string& word, const std::string& rest, Step& step, std::string& why);
    static bool NeedsPixels(const Step& step) { return step.kind == Step::Kind::TabToColor; }

    explicit ScriptedKeys(engine::World& world) : _world(world) {}

    // Runs one frame of a key step: the keys of this frame go into the queue. `findColor`: the
    // middle of the largest drawn area of a colour step's colour, once a drawn frame has been
    // looked at (none while waiting for one, or when the colour is not drawn).
    Result Advance(const Step& step,
                   const std::function<std::optional<engine::Vec2>(const Step&)>& findColor);
    // What the step waits for, for the message of a step that timed out, and why a step failed.
    std::string WaitingFor(const Step& step) const;
    const std::string& Error() const { return _error; }
    // Forgets a step in progress (the next step starts afresh).
    void Reset();
    int KeysPressed() const { return _keysPressed; }

  private:
    void Press(const Step::Key& key);
    Result Fail(std::string why);

    engine::World& _world;
    size_t _next = 0;
    int _tabs = 0;
    std::optional<engine::Vec2> _colorAt;
    double _holdStart = -1;
    int _keysPressed = 0;
    std::string _error;
};

}  // namespace cueplay::app
