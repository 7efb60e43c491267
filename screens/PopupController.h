#pragma once

#include "platform/engine/Component.h"

namespace cueplay::screens {

// Shows and hides the pop-up panel it sits on.
class PopupController : public engine::Component {
  public:
    void Open() { GetObject()->SetActive(true); }
    void Close() { GetObject()->SetActive(false); }
};

}  // namespace cueplay::screens
