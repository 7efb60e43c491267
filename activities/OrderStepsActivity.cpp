/*
 * Moves steps through three lists: a hidden pool, the few options on offer and the finished row.
 * GenerateUI fills the pool with one button per step, ChooseNewSelectables deals from it, and the
 * end of a drag arrives in OnClick, which judges the drop and may deal again. The size of the
 * finished list doubles as the index of the next correct step, so a placed step has to be appended
 * before new options are dealt. StopInteraction lays out the rest in order, and DestroyUI empties
 * the lists for the next GenerateUI.
 */
#include "activities/OrderStepsActivity.h"

#include <algorithm>

#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"
#include "platform/storage/Random.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::activities {

namespace {

// Looked up afresh at each use; null when there is no UIPrefabs instance or its handle is empty,
// so callers test the result first.
widgets::OrderStepsUIController* Widget() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    return prefabs ? prefabs->OSUIController.Get() : nullptr;
}

// Null for an absent step or a button handle that no longer resolves, which lets the loops skip
// that step.
engine::Object* ObjectOf(const OrderStepsActivity::StepPtr& step) {
    widgets::ImageActivityButton* button = step ? step->Button.Get() : nullptr;
    return button ? button->GetObject() : nullptr;
}

}  // namespace

// Step 2 compared with step 5 gives 1, so sorting puts 5 first. StopInteraction relies on this to
// take the lowest step from the back of the vector.
int OrderStepsActivity::StepButton::CompareTo(const StepButton* other) const {
    if (!other)
        return 1;
    if (StepInd == other->StepInd)
        return 0;
    return StepInd > other->StepInd ? -1 : 1;
}

// The schema must not be null: the base class is built from *schema first, and the pointer is
// moved into _schema after that.
OrderStepsActivity::OrderStepsActivity(std::string name, std::string feedback,
                                       std::shared_ptr<const Schema> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::OrderSteps, *schema,
                          std::nullopt),
      _schema(std::move(schema)) {}

void OrderStepsActivity::ShowInstructions() const {
    if (widgets::OrderStepsUIController* widget = Widget())
        widget->SetTip(_schema->Instructions);
}

// Appends to the pool without clearing it and expects an empty finished list, so DestroyUI has to
// run between two calls.
void OrderStepsActivity::GenerateUI(int /*cuePointInd*/) {
    widgets::OrderStepsUIController* widget = Widget();
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* optionTemplate = prefabs ? prefabs->OSOptionsPrefab.Get() : nullptr;
    if (!widget || !optionTemplate || !widget->OptionsParent()) {
        engine::Log::Error("The activity screen has no order-steps widget or OSOptionsPrefab template");
        return;
    }
    widgets::ActivityButton::Reset();
    int numSteps = static_cast<int>(_schema->Steps.size());
    widget->ShowUI(numSteps);
    widget->ComputeTipFontSize(*_schema);
    ShowInstructions();
    float iconSize = widgets::OrderStepsUIController::GetIconSize(numSteps);

    for (int i = 0; i < numSteps; ++i) {
        const Schema::Step& step = _schema->Steps[static_cast<size_t>(i)];
        // With an empty path the step still gets its button, just without a picture. The label
        // counts from 1, so index 0 is reported as step 1.
        std::string path =
            ImagePathAt(_schema->HitImages, step.Image, "<HitImages>", "step " + std::to_string(i + 1));
        std::shared_ptr<render::Sprite> picture = path.empty() ? nullptr : LoadSprite(path);
        engine::Object* clone = optionTemplate->GetWorld().Clone(optionTemplate, widget->OptionsParent());
        widget->MoveButtonToOptions(clone);
        auto* button = clone->GetComponent<widgets::ImageActivityButton>();
        if (!button) {
            engine::Log::Error("The OSOptionsPrefab template has no ImageActivityButton");
            clone->GetWorld().Destroy(clone);
            continue;
        }
        auto option = std::make_shared<StepButton>(button, i, step.Description);
        // The callbacks hold the step weakly, so one that fires after DestroySteps has dropped the
        // step does nothing. During a callback the locked pointer keeps the step alive while
        // OnClick erases it from _selectableSteps.
        std::weak_ptr<StepButton> weak = option;
        button->Init(
            std::move(picture), true,
            [this, weak](engine::Vec2) {
                if (StepPtr s = weak.lock())
                    OnClick(s);
            },
            [this, weak](engine::Vec2) {
                if (StepPtr s = weak.lock())
                    OnStartDrag(s);
            },
            [this, weak] {
                if (StepPtr s = weak.lock())
                    OnHoverStart(s);
            },
            [this] { OnHoverEnd(); }, iconSize);
        // From the keyboard a step is carried to the target at the end of the finished row.
        engine::Handle<widgets::OrderStepsUIController> target(widget);
        // Computed on request, so it follows the target when the layout moves it. The centre is
        // the midpoint of two opposite corners: (100, 40) and (300, 120) give (200, 80). A
        // vanished widget or target yields an empty list.
        button->SetKeyboardDropTargets([target] {
            std::vector<engine::Vec2> points;
            if (engine::Object* t = target ? target->Target() : nullptr) {
                auto c = t->Rect().WorldCorners();
                points.push_back({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
            }
            return points;
        });
        clone->SetActive(false);
        _remainingSteps.push_back(std::move(option));
    }
    ChooseNewSelectables();
    _interactable = true;
}

// Takes the current offer back into the pool and deals up to NUM_SELECTABLES again. With six steps
// and one placed, five are pooled and four dealt: step index 1 and three random others, leaving
// one hidden.
void OrderStepsActivity::ChooseNewSelectables() {
    for (StepPtr& step : _selectableSteps)
        _remainingSteps.push_back(std::move(step));
    _selectableSteps.clear();
    int count = std::min(static_cast<int>(_remainingSteps.size()), NUM_SELECTABLES);
    // The slot for the correct step is random, so its position gives no hint. Range has to exclude
    // its upper bound: a equal to count would drop the correct step, and k equal to the pool size
    // would index past the end.
    int a = storage::Random::Range(0, count);
    auto next = std::find_if(_remainingSteps.begin(), _remainingSteps.end(),
                             [this](const StepPtr& s) { return IsCorrectInd(s->StepInd); });
    StepPtr correct;
    if (next != _remainingSteps.end()) {
        correct = *next;
        // Removed before the random draws so that the correct step cannot be dealt twice.
        _remainingSteps.erase(next);
    } else {
        engine::Log::Error("Could not find correct step in remaining steps!");
    }
    for (int j = 0; j < count; ++j) {
        if (j == a) {
            // Without a next step the place it would have taken stays empty.
            if (correct)
                _selectableSteps.push_back(correct);
            continue;
        }
        if (_remainingSteps.empty())
            break;
        int k = storage::Random::Range(0, static_cast<int>(_remainingSteps.size()));
        _selectableSteps.push_back(_remainingSteps[static_cast<size_t>(k)]);
        _remainingSteps.erase(_remainingSteps.begin() + k);
    }
    for (size_t j = 0; j < _selectableSteps.size(); ++j) {
        if (engine::Object* o = ObjectOf(_selectableSteps[j])) {
            o->SetActive(true);
            o->SetSiblingIndex(static_cast<int>(j));
        }
    }
    for (const StepPtr& step : _remainingSteps) {
        if (engine::Object* o = ObjectOf(step))
            o->SetActive(false);
    }
}

void OrderStepsActivity::OnStartDrag(const StepPtr& step) {
    // While this is set the hover handlers leave the tip alone, so passing over other options does
    // not replace the text.
    _draggedButton = step;
    if (widgets::OrderStepsUIController* widget = Widget())
        widget->StartDragOption(ObjectOf(step));
}

void OrderStepsActivity::OnHoverStart(const StepPtr& step) {
    if (_draggedButton)
        return;
    if (widgets::OrderStepsUIController* widget = Widget())
        widget->SetTip(step->Description);
}

void OrderStepsActivity::OnHoverEnd() {
    if (!_draggedButton)
        ShowInstructions();
}

// A drop off the target costs nothing, a wrong step on it is a failed attempt, and the next step
// is placed. With two steps finished, StepInd 2 is the one accepted.
void OrderStepsActivity::OnClick(const StepPtr& step) {
    widgets::OrderStepsUIController* widget = Widget();
    if (!widget)
        return;
    // Comes before the _interactable test so that an option let go after the question has stopped
    // still leaves its drag.
    widget->StopDragOption(ObjectOf(step));
    if (!_interactable)
        return;
    ShowInstructions();
    _draggedButton.reset();
    // Judged where the finger (or the mouse) that carried the option let go.
    widgets::ImageActivityButton* carried = step->Button.Get();
    if (!carried || !widget->IsPosOnTarget(carried->DropScreenPosition())) {
        widget->ResetOptionsPositions();
        return;
    }
    if (!IsCorrectInd(step->StepInd)) {
        widget->ResetOptionsPositions();
        RegisterAttempt(false, std::nullopt);
        return;
    }
    widget->MoveButtonToFinished(ObjectOf(step));
    if (widgets::ImageActivityButton* button = step->Button.Get())
        button->Disable();
    std::erase(_selectableSteps, step);
    // Raises the accepted index by one. ChooseNewSelectables searches with that index, so dealing
    // before this append would look for the step just placed.
    _finishedSteps.push_back(step);
    // An empty offer means an empty pool too: while steps are still pooled, four are on offer and
    // three remain here. The last step registers completion instead of a successful attempt.
    if (_selectableSteps.empty()) {
        RegisterCompletion(std::nullopt);
        return;
    }
    // With an empty pool the options still on offer already include the next step, so no new deal
    // is needed.
    if (!_remainingSteps.empty())
        ChooseNewSelectables();
    RegisterAttempt(true, std::nullopt);
    widget->ResetOptionsPositions();
}

void OrderStepsActivity::StopInteraction() {
    _interactable = false;
    widgets::OrderStepsUIController* widget = Widget();
    if (_draggedButton) {
        // Stopped mid-drag: the option goes back to the grid before it is laid out with the rest.
        if (widget)
            widget->StopDragOption(ObjectOf(_draggedButton));
        _draggedButton.reset();
        widgets::ActivityButton::Reset();
    }
    for (StepPtr& step : _selectableSteps)
        _remainingSteps.push_back(std::move(step));
    _selectableSteps.clear();
    // Descending order lets the loop take steps off the back: pooled steps 3, 4, 2 sort to 4, 3, 2
    // and leave as 2, 3, 4.
    std::sort(_remainingSteps.begin(), _remainingSteps.end(),
              [](const StepPtr& a, const StepPtr& b) { return a->CompareTo(b.get()) < 0; });
    // Lowest step first, so the procedure's rest follows the placed steps in order.
    while (!_remainingSteps.empty()) {
        StepPtr step = std::move(_remainingSteps.back());
        _remainingSteps.pop_back();
        if (engine::Object* o = ObjectOf(step)) {
            o->SetActive(true);
            if (widget)
                widget->MoveButtonToFinished(o);
        }
        if (widgets::ImageActivityButton* button = step->Button.Get())
            button->Disable();
        _finishedSteps.push_back(std::move(step));
    }
    if (widget)
        widget->HideTarget();
}

void OrderStepsActivity::DestroySteps(std::vector<StepPtr>& steps) {
    while (!steps.empty()) {
        StepPtr step = std::move(steps.front());
        steps.erase(steps.begin());
        if (engine::Object* o = ObjectOf(step))
            o->GetWorld().Destroy(o);
    }
}

// A step sits in one of the three lists at a time, so each button is destroyed once. Emptying the
// finished list also returns the accepted index to 0.
void OrderStepsActivity::DestroyUI() {
    DestroySteps(_remainingSteps);
    DestroySteps(_selectableSteps);
    DestroySteps(_finishedSteps);
    _draggedButton.reset();
    _interactable = false;
    if (widgets::OrderStepsUIController* widget = Widget())
        widget->HideUI();
}

}  // namespace cueplay::activities
