#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "content/schema/OrderSteps.h"
#include "platform/engine/Handle.h"
#include "widgets/ImageActivityButton.h"

namespace cueplay::activities {

// A step answered by rebuilding a procedure: its steps, each a picture with a description, are
// dragged one by one and in order onto the target of the order-steps widget. A few are offered at
// a time, always including the next one; the rest are drawn at random from the steps not yet
// placed. Dropping the next step on the target places it; dropping another costs an attempt.
class OrderStepsActivity : public InteractiveActivity {
  public:
    using Schema = XMLSchema::OrderSteps;

    static constexpr int32_t NUM_SELECTABLES = 4;

    // One step's option: its button, its place in the procedure (0-based) and its description.
    class StepButton {
      public:
        StepButton(widgets::ImageActivityButton* btn, int32_t ind, std::string description)
            : Button(btn), StepInd(ind), Description(std::move(description)) {}

        // Descending by StepInd; an absent other ranks before this one.
        int CompareTo(const StepButton* other) const;

        engine::Handle<widgets::ImageActivityButton> Button;
        int32_t StepInd;
        std::string Description;
    };
    using StepPtr = std::shared_ptr<StepButton>;

    OrderStepsActivity(std::string name, std::string feedback, std::shared_ptr<const Schema> schema);

    bool LongResponseToast() const override { return true; }
    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;
    void StopInteraction() override;

    const Schema& GetSchema() const { return *_schema; }
    const std::vector<StepPtr>& RemainingSteps() const { return _remainingSteps; }
    const std::vector<StepPtr>& SelectableSteps() const { return _selectableSteps; }
    const std::vector<StepPtr>& FinishedSteps() const { return _finishedSteps; }
    bool IsInteractable() const { return _interactable; }

  private:
    bool IsCorrectInd(int32_t stepInd) const {
        return stepInd == static_cast<int32_t>(_finishedSteps.size());
    }
    void ChooseNewSelectables();
    void OnStartDrag(const StepPtr& step);
    void OnHoverStart(const StepPtr& step);
    void OnHoverEnd();
    // The drag of `step`'s option ended.
    void OnClick(const StepPtr& step);
    void ShowInstructions() const;
    void DestroySteps(std::vector<StepPtr>& steps);

    std::shared_ptr<const Schema> _schema;
    std::vector<StepPtr> _remainingSteps;
    std::vector<StepPtr> _selectableSteps;
    std::vector<StepPtr> _finishedSteps;
    StepPtr _draggedButton;
    bool _interactable = false;
};

}  // namespace cueplay::activities
