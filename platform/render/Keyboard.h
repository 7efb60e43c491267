#pragma once

#include <string>
#include <vector>

namespace cueplay::render {

// Editing keys an input field understands.
enum class EditKey { None, Backspace, Delete, Left, Right, Home, End, Submit, Tab };

// One keyboard event for text entry: typed text (UTF-8, from the input method) or an editing key.
struct KeyEvent {
    std::string text;
    EditKey key = EditKey::None;
};

// Text-entry events between two frames. The window backend fills it while polling; the UI takes
// the whole batch once a frame. Tests push events directly.
class Keyboard {
  public:
    void Type(std::string text) { _pending.push_back({std::move(text), EditKey::None}); }
    void Press(EditKey key) { _pending.push_back({{}, key}); }
    std::vector<KeyEvent> Take() {
        std::vector<KeyEvent> out;
        out.swap(_pending);
        return out;
    }
    bool Empty() const { return _pending.empty(); }

  private:
    std::vector<KeyEvent> _pending;
};

}  // namespace cueplay::render
