/*
 * Answers an ordering step by dragging step buttons onto a drop target, one at a time. Steps are
 * indexed from 0, so the number of finished steps is also the index of the step due next;
 * GiveRight and PrepareWrong both rest on that. DragStep performs the drag for right and wrong
 * answers alike, taking its drop point from TargetPoint, and CheckReveal reads the final layout
 * back from the activity.
 */
#include "app/OrderAnswerer.h"

#include "activities/OrderStepsActivity.h"
#include "app/ScreenObjects.h"
#include "platform/engine/Object.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::app {

OrderAnswerer::OrderAnswerer(const Context& context, activities::OrderStepsActivity& activity)
    : Answerer(context), _activity(activity) {}

bool OrderAnswerer::Ready(int) const {
    return _activity.IsInteractable();
}

// The target's middle is put to the widget's own hit test, so a drag is aimed only at a point the
// widget accepts. On success why is left untouched, which DragStep relies on when it words its
// message.
std::optional<engine::Vec2> OrderAnswerer::TargetPoint(std::string& why) const {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    widgets::OrderStepsUIController* widget = prefabs ? prefabs->OSUIController.Get() : nullptr;
    engine::Object* target = widget ? widget->Target() : nullptr;
    if (!target || !target->IsActiveInHierarchy()) {
        why = "the drop target is not on the screen";
        return std::nullopt;
    }
    engine::Vec2 middle = ScreenObjects::Middle(*target);
    if (!widget->IsPosOnTarget(middle)) {
        why = "a drop at the target's middle is not on the target";
        return std::nullopt;
    }
    return middle;
}

// The drop point is only tried here and not kept; DragStep works it out again for each drag.
bool OrderAnswerer::PrepareRight(int, Finding& why) {
    const auto& steps = _activity.GetSchema().Steps;
    if (steps.empty()) {
        why = At(_activity.GetSchema().SourceLine, "the step has no <Step> to put in order");
        return false;
    }
    std::string reason;
    if (!TargetPoint(reason)) {
        why = At(_activity.GetSchema().SourceLine, reason);
        return false;
    }
    _rightText = "the " + std::to_string(steps.size()) + " steps in order onto the target";
    return true;
}

bool OrderAnswerer::PrepareWrong(int, std::string& none) {
    // With two steps finished, next is 2, and the first option on offer with any other index
    // becomes the wrong answer.
    const int next = static_cast<int>(_activity.FinishedSteps().size());
    _wrong = -1;
    for (const auto& option : _activity.SelectableSteps()) {
        if (option && option->StepInd != next) {
            _wrong = option->StepInd;
            break;
        }
    }
    if (_wrong < 0) {
        none = "only the next step is on offer";
        return false;
    }
    _wrongText =
        "step " + std::to_string(_wrong) + " onto the target while step " + std::to_string(next) + " is next";
    return true;
}

engine::Routine OrderAnswerer::DragStep(int stepInd) {
    engine::Object* button = nullptr;
    for (const auto& option : _activity.SelectableSteps())
        if (option && option->StepInd == stepInd && option->Button)
            button = option->Button->GetObject();
    const auto& steps = _activity.GetSchema().Steps;
    // Trouble is reported at the step's own source line when the index is valid, and at the
    // activity's line otherwise.
    int line = stepInd >= 0 && static_cast<size_t>(stepInd) < steps.size()
                   ? steps[static_cast<size_t>(stepInd)].SourceLine
                   : _activity.GetSchema().SourceLine;
    std::optional<engine::Vec2> from = button ? ScreenObjects::PressPoint(*button) : std::nullopt;
    std::string why;
    std::optional<engine::Vec2> to = TargetPoint(why);
    if (!button) {
        NoteTrouble(line, "step " + std::to_string(stepInd) + " is not among the steps on offer");
        co_return;
    }
    // If the target is fine but the button has no point to press, why is empty and the message
    // ends without a reason.
    if (!from || !to) {
        NoteTrouble(line, "step " + std::to_string(stepInd) + " cannot be dragged onto the target" +
                              (why.empty() ? "" : ": " + why));
        co_return;
    }
    co_await _hand.Drag(*from, *to);
}

engine::Routine OrderAnswerer::GiveRight(int) {
    // Starts from what is already placed: with four steps and one finished, the drags are for
    // steps 1, 2 and 3.
    const size_t total = _activity.GetSchema().Steps.size();
    // Each placement draws new options; the next step is looked for again every time.
    for (size_t placed = _activity.FinishedSteps().size(); placed < total && !_trouble;
         placed = _activity.FinishedSteps().size()) {
        if (!_activity.IsInteractable())
            break;
        co_await DragStep(static_cast<int>(placed));
        // A drop counts as taken if the finished list grew or the activity was completed by it;
        // otherwise the failure is noted.
        if (_activity.FinishedSteps().size() <= placed && !_activity.IsCompleted())
            NoteTrouble(_activity.GetSchema().SourceLine,
                        "step " + std::to_string(placed) + " dropped on the target was not placed");
        // Lets a frame pass before the finished steps and the options are read again.
        co_await engine::NextFrame{};
    }
}

engine::Routine OrderAnswerer::GiveWrong(int) {
    if (_wrong >= 0)
        co_await DragStep(_wrong);
}

// The count is tested first, then each position: entry k must be step k, with a button that is
// active on the screen. A full list in the order 0, 2, 1 therefore fails at k = 1.
VerifyReport::Reveal OrderAnswerer::CheckReveal(int, std::string& note) const {
    const auto& finished = _activity.FinishedSteps();
    const size_t total = _activity.GetSchema().Steps.size();
    if (finished.size() != total) {
        note = std::to_string(finished.size()) + " of the " + std::to_string(total) + " steps are laid out";
        return VerifyReport::Reveal::Missing;
    }
    for (size_t k = 0; k < finished.size(); ++k) {
        if (!finished[k] || finished[k]->StepInd != static_cast<int>(k) || !finished[k]->Button ||
            !finished[k]->Button->GetObject()->IsActiveInHierarchy()) {
            note = "the procedure is not laid out in its order";
            return VerifyReport::Reveal::Missing;
        }
    }
    return VerifyReport::Reveal::Shown;
}

}  // namespace cueplay::app
