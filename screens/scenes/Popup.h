#pragma once

#include <string>

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::screens {

class PopupController;

// A pop-up over the whole of `parent`, closed: a veil that keeps presses from what lies beneath,
// and a card with `text` and one button, captioned `button`, that closes it.
PopupController* BuildPopup(engine::World& world, engine::Object* parent, const std::string& name,
                            const std::string& text, const std::string& button = "OK");

}  // namespace cueplay::screens
