#pragma once

#include <string>

#include "content/schema/OrderSteps.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Text.h"

namespace cueplay::widgets {

// The order-steps widget: a grid of step icons still to place, a "finished" row of the steps
// placed so far that always ends with the drop target, a drag layer above both, and a tip line.
// It only arranges, moves and labels; the activity decides which steps are offered and what is
// right. Hidden until an activity shows it.
class OrderStepsUIController : public engine::Component {
  public:
    static constexpr float LARGE_ICON_SIZE = 130;
    static constexpr float SMALL_ICON_SIZE = 90;

    struct Elements {
        engine::Object* finishedParent = nullptr;
        engine::Object* optionsParent = nullptr;
        // Spans the game area from its bottom-left corner, so a dragged icon's anchored position
        // is the UI position the activity buttons follow a finger with.
        engine::Object* dragParent = nullptr;
        engine::Object* target = nullptr;
        engine::Object* placeholderOption = nullptr;
        ui::Text* tipText = nullptr;
        ui::GridLayoutGroup* layout = nullptr;
        // The finished row's own grid; its cells shrink so the whole procedure and the target fit.
        ui::GridLayoutGroup* finishedLayout = nullptr;
    };
    void SetElements(const Elements& elements);

    static float GetIconSize(int numSteps);

    void ShowUI(int numSteps);
    void HideUI();
    void HideTarget();
    void SetTip(const std::string& tip);
    void ComputeTipFontSize(const XMLSchema::OrderSteps& schema);
    bool IsPosOnTarget(engine::Vec2 screenPos) const;
    void MoveButtonToFinished(engine::Object* btn);
    void MoveButtonToOptions(engine::Object* btn);
    void SetSiblingIndex(engine::Object* btn, int index);
    void StartDragOption(engine::Object* btn);
    void StopDragOption(engine::Object* btn);
    void ResetOptionsPositions();

    engine::Object* FinishedParent() const { return _finishedParent.Get(); }
    engine::Object* OptionsParent() const { return _optionsParent.Get(); }
    engine::Object* DragParent() const { return _dragParent.Get(); }
    engine::Object* Target() const { return _target.Get(); }
    ui::Text* TipText() const { return _tipText.Get(); }
    const std::string& DefaultTip() const { return _defaultTip; }

  protected:
    void OnCreated() override;

  private:
    void DetachPlaceholder();
    void SizeFinishedRow(int numSteps);

    engine::Handle<engine::Object> _finishedParent;
    engine::Handle<engine::Object> _optionsParent;
    engine::Handle<engine::Object> _dragParent;
    engine::Handle<engine::Object> _target;
    engine::Handle<engine::Object> _placeholderOption;
    engine::Handle<ui::Text> _tipText;
    engine::Handle<ui::GridLayoutGroup> _layout;
    engine::Handle<ui::GridLayoutGroup> _finishedLayout;
    std::string _defaultTip;
};

}  // namespace cueplay::widgets
