#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/DragItems.h"
#include "activities/InteractiveActivity.h"
#include "content/schema/AnotherDragAndDrop.h"

namespace cueplay::activities {

// A collection: the learner drags picture items from the side panel into one zone of the picture
// (the colour of the map's first area), where they line up on the slots the hit areas' targets
// give, in the order they came, and presses the submit button. Right when the zone holds as many
// items as the first area's NumCorrect; which items they are does not matter, so the items of such
// a step are alike (nuts, shims, bolts). Items move in and out of the zone freely until then.
class MultiChoiceDaD : public InteractiveActivity {
  public:
    using Schema = XMLSchema::AnotherDragAndDrop;

    MultiChoiceDaD(std::string name, std::string feedback, std::shared_ptr<const Schema> schema);

    bool GenerateUIAtStart() const override;
    void StopInteraction() override;
    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;

    // Item i dropped at UI position p (the drag-end callback), and the submit button's action.
    void OnClick(int i, engine::Vec2 p);
    void OnSubmit();

    const Schema& GetSchema() const { return *_schema; }
    const DragItems::Items& Items() const { return _buttons; }
    const std::vector<int32_t>& SelectedInds() const { return _selectedInds; }

  private:
    void PlaceOnSlot(int item, size_t slot);

    std::shared_ptr<const Schema> _schema;
    DragItems::Items _buttons;
    std::vector<int32_t> _selectedInds;
    bool _interactable = false;
};

}  // namespace cueplay::activities
