/*
 * Passes activation keys and focus changes on to the owner's callbacks, skipping those left empty.
 */
#include "platform/ui/FocusProxy.h"

namespace cueplay::ui {

bool FocusProxy::OnFocusKey(const engine::KeyPress& key) {
    if (key.key != engine::Key::Enter && key.key != engine::Key::Space)
        return false;
    // Repeats do not activate again but still count as used.
    if (!key.repeat && _actions.activate)
        _actions.activate();
    return true;
}

void FocusProxy::OnFocusGained() {
    if (_actions.focus)
        _actions.focus(true);
}

void FocusProxy::OnFocusLost() {
    if (_actions.focus)
        _actions.focus(false);
}

}  // namespace cueplay::ui
