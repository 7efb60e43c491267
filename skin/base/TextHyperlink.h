#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/PointerHandlers.h"

namespace cueplay::skin {

// Opens the first link of the rich text label on its object in the system's browser when the label
// is clicked or tapped; a label without a link does nothing. The label must take pointer input.
class TextHyperlink final : public engine::Component, public ui::IPointerClickHandler {
  public:
    void OnPointerClick(const ui::PointerEventData& data) override;
};

}  // namespace cueplay::skin
