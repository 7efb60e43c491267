#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Text.h"

namespace cueplay::widgets {

// The image-swap widget: numbered slots laid out in rows, telling the activity where each picture
// button goes, and a tip line. Its parent has the rectangle of the container the activity puts
// the buttons in, so the positions it returns are that container's UI positions. Hidden until an
// activity shows it.
class ImageSwapUIController : public engine::Component {
  public:
    static constexpr int MAX_CHOICES = 18;

    struct Elements {
        // Inactive; carries an ImageSwapButtonSlot, and is pivoted at its top-left corner.
        engine::Object* buttonSlotPrefab = nullptr;
        ui::Text* tipText = nullptr;
        // Anchored inside the widget with equal left and right insets, so its anchored x is 0.
        engine::Object* buttonsParent = nullptr;
    };
    void SetElements(const Elements& elements);

    // Shows the widget with `numChoices` numbered slots and returns the top-left corner of each
    // slot's picture button, in the order of the choices.
    std::vector<engine::Vec2> InitUI(int numChoices);
    void DestroyUI();
    void SetTip(const std::string& tip);

    const std::vector<engine::Handle<engine::Object>>& ButtonSlots() const { return _buttonSlots; }
    ui::Text* TipText() const { return _tipText.Get(); }

  protected:
    void OnCreated() override;

  private:
    engine::Handle<engine::Object> _buttonSlotPrefab;
    engine::Handle<ui::Text> _tipText;
    engine::Handle<engine::Object> _buttonsParent;
    engine::Handle<engine::Object> _rect;
    std::vector<engine::Handle<engine::Object>> _buttonSlots;
    std::string _defaultTip;
};

}  // namespace cueplay::widgets
