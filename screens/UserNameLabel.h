#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace cueplay::screens {

// Shows who is logged in on the label it sits on.
class UserNameLabel : public engine::Component {
  protected:
    void OnFrame() override;

  private:
    std::string _shown;
    bool _set = false;
};

}  // namespace cueplay::screens
