#pragma once

#include "platform/engine/Component.h"

namespace cueplay::screens {

// Shows and hides the pop-up panel it sits on. An opened pop-up comes in front of the panels
// beside it, so it is seen whatever was built after it.
class PopupController : public engine::Component {
  public:
    void Open();
    void Close();
    bool IsOpen() const;
};

}  // namespace cueplay::screens
