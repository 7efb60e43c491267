#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/DragItems.h"
#include "activities/InteractiveActivity.h"
#include "content/schema/AnotherDragAndDrop.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace cueplay::activities {

// Every item has its place: dragging an item onto a region of its own colour puts it on the
// nearest target of that colour and counts as a correct attempt; dropping it on another colour
// sends it back and counts as a wrong one. The question completes once as many items have been
// placed as the colour map has coloured areas. Picture items start on the band; text items start in
// the side panel's column, whose shape a placeholder keeps while one is carried over the picture.
class DaDActivity : public InteractiveActivity {
  public:
    using Schema = XMLSchema::AnotherDragAndDrop;
    static constexpr const char* MULTIPLE_QUESTIONS_ERROR = "DAD does not support multiple activities yet!";
    // A drop nearer than this to where the item was picked up is a tap or a slip: it goes back.
    static constexpr float MIN_DRAG_DISTANCE = 50.0f;
    static constexpr const char* NO_REGION = "0x000000";

    DaDActivity(std::string name, std::string feedback, std::shared_ptr<const Schema> schema);

    bool GenerateUIAtStart() const override;
    void StopInteraction() override;
    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;

    // Judges item i dropped at UI position p (the drag-end callback).
    void OnClick(int i, engine::Vec2 p);
    // The target an item dropped on colour c goes to, -1 when no area has that colour.
    int FindClosestTarget(int i, engine::Vec2 p, engine::Vec2 xmlPos, const std::string& color) const;

    const Schema& GetSchema() const { return *_schema; }
    const DragItems::Items& Items() const { return _buttons; }
    const std::vector<engine::Handle<engine::Object>>& Placeholders() const { return _buttonPlaceholders; }
    const std::vector<engine::Handle<engine::Object>>& CorrectOverlays() const { return _correctOverlays; }
    engine::Object* ChoicesOverlay() const { return _choicesOverlay.Get(); }
    const std::vector<int32_t>& CompletedInds() const { return _completedInds; }
    int32_t TotalCorrect() const { return _totalCorrect; }
    bool IsInteractable() const { return _interactable; }

  private:
    bool TextItems() const { return _schema->UsesTextOptions(); }
    bool IsFilled(int t) const;
    void RemoveFromLayout(int i);
    void ReturnToStart(int i);
    void MoveBtnToSlot(int i, int t);
    widgets::ActivityButton* Item(int i) const;
    std::string ColorAtDrop(int i, engine::Vec2 p) const;

    std::shared_ptr<const Schema> _schema;
    engine::Handle<engine::Object> _choicesOverlay;
    DragItems::Items _buttons;
    std::vector<engine::Handle<engine::Object>> _buttonPlaceholders;
    std::vector<engine::Handle<engine::Object>> _correctOverlays;
    // Text items: where each was lifted out of the column, which the short-drag rule measures from
    // (its place in the column is the layout's, not a position on the band).
    std::vector<engine::Vec2> _liftPositions;
    std::vector<int32_t> _completedInds;
    int32_t _totalCorrect = 0;
    int32_t _numCorrect = 0;
    bool _interactable = false;
};

}  // namespace cueplay::activities
