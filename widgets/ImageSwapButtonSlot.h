#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Text.h"

namespace cueplay::widgets {

// One numbered slot of the image-swap widget. `buttonPos` marks where the picture button's
// top-left corner goes: it is anchored and pivoted at its own top-left corner, at the slot's
// top-left corner, which is the slot's pivot.
class ImageSwapButtonSlot : public engine::Component {
  public:
    engine::Handle<ui::Text> label;
    engine::Handle<engine::Object> rect;
    engine::Handle<engine::Object> buttonPos;
};

}  // namespace cueplay::widgets
