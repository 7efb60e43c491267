/*
 * Polls the current user each frame and rewrites the label only when the name differs from the
 * last one written.
 */
#include "screens/UserNameLabel.h"

#include "core/AppController.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

namespace cueplay::screens {

void UserNameLabel::OnFrame() {
    const auto& user = core::AppController::Instance().GetUser();
    std::string name = user ? user->Username() : std::string();
    // _set lets the first frame write even an empty name, which would equal the initial _shown.
    if (_set && name == _shown)
        return;
    if (auto* label = GetObject()->GetComponent<ui::Text>())
        label->SetText(name);
    _shown = name;
    _set = true;
}

}  // namespace cueplay::screens
