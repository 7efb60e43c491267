/*
 * Switches its own object's active flag, which IsOpen reads back, and raises the object above its
 * siblings on opening.
 */
#include "screens/PopupController.h"

#include "platform/engine/Object.h"

namespace cueplay::screens {

void PopupController::Open() {
    GetObject()->SetAsLastSibling();
    GetObject()->SetActive(true);
}

void PopupController::Close() {
    GetObject()->SetActive(false);
}

bool PopupController::IsOpen() const {
    return GetObject()->IsActiveSelf();
}

}  // namespace cueplay::screens
