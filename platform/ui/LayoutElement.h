#pragma once

#include "platform/engine/Component.h"

namespace cueplay::ui {

// Sizes an object asks of the layout group it is in, overriding what its content would ask.
// A negative value means "no opinion" (the content's own size counts).
class LayoutElement : public engine::Component {
  public:
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    // Left out of its parent's layout altogether (placed by hand).
    bool ignoreLayout = false;
};

}  // namespace cueplay::ui
