/*
 * Moves step icons between an options grid, a drag layer and a finished row by changing their
 * parent and sibling index, then forces the layouts to settle where positions are needed at once.
 * During a drag a placeholder holds the icon's place in the grid: StartDragOption puts it in, and
 * StopDragOption reads its index to return the icon. An icon dropped on the target goes through
 * MoveButtonToFinished instead, which does not remove the placeholder. SetElements has to run
 * before OnCreated, which reads the default tip and takes the placeholder out of the grid.
 */
#include "widgets/OrderStepsUIController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/schema/XMLUtils.h"
#include "platform/engine/Object.h"
#include "platform/ui/LayoutRebuilder.h"
#include "widgets/CoordsUtils.h"
#include "widgets/UIUtils.h"

namespace cueplay::widgets {

namespace {
// Below this a placed step can no longer be made out; the finished row then takes two lines.
constexpr float MIN_FINISHED_CELL = 44;

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n\v\f");
    // Text that is blank throughout gives an empty string, which SetTip relies on to fall back to
    // the default tip.
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return text.substr(first, last - first + 1);
}
}  // namespace

void OrderStepsUIController::SetElements(const Elements& e) {
    _finishedParent = e.finishedParent;
    _optionsParent = e.optionsParent;
    _dragParent = e.dragParent;
    _target = e.target;
    _placeholderOption = e.placeholderOption;
    _tipText = e.tipText;
    _layout = e.layout;
    _finishedLayout = e.finishedLayout;
}

void OrderStepsUIController::OnCreated() {
    if (_tipText)
        _defaultTip = _tipText->GetText();
    DetachPlaceholder();
    GetObject()->SetActive(false);
}

float OrderStepsUIController::GetIconSize(int numSteps) {
    return numSteps <= 10 ? LARGE_ICON_SIZE : SMALL_ICON_SIZE;
}

// The icon size chosen here is shared by the grid cells and the placeholder, so the grid keeps its
// shape while an icon is being dragged.
void OrderStepsUIController::ShowUI(int numSteps) {
    GetObject()->SetActive(true);
    if (_target)
        _target->SetActive(true);
    float size = GetIconSize(numSteps);
    if (_layout)
        _layout->SetCellSize({size, size});
    if (_placeholderOption)
        _placeholderOption->Rect().SetSizeDelta({size, size});
    SizeFinishedRow(numSteps);
}

void OrderStepsUIController::SizeFinishedRow(int numSteps) {
    if (!_finishedLayout || !_finishedParent)
        return;
    // Every step and the target in one line when they fit at a size that can be made out, else in
    // two lines; never larger than the icons on offer, nor than the row's height allows.
    const ui::Padding& padding = _finishedLayout->GetPadding();
    engine::Vec2 area = _finishedParent->Rect().ResolvedSize();
    float width = area.x - padding.left - padding.right;
    float height = area.y - padding.top - padding.bottom;
    engine::Vec2 spacing = _finishedLayout->Spacing();
    // One cell more than the steps, for the target that closes the row.
    int cells = numSteps + 1;
    int lines = 1;
    // Largest whole cell width at which perLine cells and the gaps between them fit. With a width
    // of 500 and a spacing of 10, 11 cells give (500 - 100) / 11, rounded down to 36.
    auto fit = [&](int perLine) { return std::floor((width - (perLine - 1) * spacing.x) / perLine); };
    float cell = fit(cells);
    if (cell < MIN_FINISHED_CELL) {
        lines = 2;
        // Rounded up, so the first line takes the odd cell. In the same example 36 is below 44,
        // and 6 cells per line give (500 - 50) / 6 = 75.
        cell = fit((cells + 1) / 2);
    }
    // The height is shared by the lines: 130 high with a spacing of 10 leaves 60 for each of two,
    // which brings the 75 down to 60.
    cell = std::min(cell, std::floor((height - (lines - 1) * spacing.y) / lines));
    // The lower bound keeps the cell positive even when padding and spacing use up the whole row.
    cell = std::clamp(cell, 1.0f, GetIconSize(numSteps));
    _finishedLayout->SetCellSize({cell, cell});
}

// The step icons stay under whichever parent they have; only the placeholder is put away.
void OrderStepsUIController::HideUI() {
    DetachPlaceholder();
    GetObject()->SetActive(false);
}

void OrderStepsUIController::HideTarget() {
    if (_target)
        _target->SetActive(false);
}

void OrderStepsUIController::SetTip(const std::string& tip) {
    if (!_tipText)
        return;
    // Lesson texts keep the indentation they were written with; the tip line shows the words.
    std::string words = Trimmed(tip);
    _tipText->SetText(words.empty() ? _defaultTip : words);
}

// Gives the instructions and all step descriptions one font size, so the tip line does not change
// size from step to step. The default tip stands in for blank instructions, as it is what would be
// shown.
void OrderStepsUIController::ComputeTipFontSize(const XMLSchema::OrderSteps& schema) {
    if (!_tipText)
        return;
    // Measured as SetTip shows them.
    std::vector<std::string> texts;
    texts.push_back(XMLSchema::XMLUtils::IsBlank(schema.Instructions) ? _defaultTip
                                                                      : Trimmed(schema.Instructions));
    for (const XMLSchema::OrderSteps::Step& step : schema.Steps)
        texts.push_back(Trimmed(step.Description));
    _tipText->SetFontSize(UIUtils::FindCommonTextAutosize(*_tipText, texts));
}

// A hidden target never counts as hit, so after HideTarget a drop cannot land on it.
bool OrderStepsUIController::IsPosOnTarget(engine::Vec2 screenPos) const {
    return _target && _target->IsActiveInHierarchy() &&
           CoordsUtils::RectContainsScreenPos(*_target, screenPos);
}

void OrderStepsUIController::MoveButtonToFinished(engine::Object* btn) {
    if (!btn || !_finishedParent)
        return;
    btn->SetParent(_finishedParent.Get());
    btn->SetAsLastSibling();
    // The button was just made the last child, so the target has to move behind it again to stay
    // at the end of the row.
    if (_target)
        _target->SetAsLastSibling();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*_finishedParent);
}

void OrderStepsUIController::MoveButtonToOptions(engine::Object* btn) {
    if (!btn || !_optionsParent)
        return;
    btn->SetParent(_optionsParent.Get());
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*_optionsParent);
}

void OrderStepsUIController::SetSiblingIndex(engine::Object* btn, int index) {
    if (!btn || !_finishedParent)
        return;
    // Clamped to the finished row's children, whatever parent the button has: with 4 children, 9
    // becomes 3 and -2 becomes 0. An empty row gives 0.
    int last = static_cast<int>(_finishedParent->ChildCount()) - 1;
    btn->SetSiblingIndex(std::max(0, std::min(index, last)));
}

void OrderStepsUIController::StartDragOption(engine::Object* btn) {
    if (!btn || !_optionsParent || !_dragParent)
        return;
    // Index and centre are read while the button is still in the grid; the placeholder and the
    // change of parent below alter both.
    int index = btn->SiblingIndex();
    auto corners = btn->Rect().WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
    engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    if (engine::Object* placeholder = _placeholderOption.Get()) {
        placeholder->SetParent(_optionsParent.Get());
        placeholder->SetSiblingIndex(index);
        placeholder->SetActive(true);
    }
    // Lifted out of the grid where it is drawn now, so it does not jump under the finger.
    btn->SetParent(_dragParent.Get());
    auto& rect = btn->Rect();
    // Read before the anchors collapse to a point, since from then on the size delta alone sets
    // the size.
    engine::Vec2 size = rect.ResolvedSize();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    // Anchored at the layer's bottom-left corner and pivoted at its centre, the button needs its
    // centre relative to that corner: (300, 200) with the corner at (20, 0) gives (280, 200).
    rect.SetAnchoredPosition(centre - _dragParent->Rect().WorldCorners()[0]);
    engine::Object* gridParent = _optionsParent->Parent() ? _optionsParent->Parent() : _optionsParent.Get();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*gridParent);
}

// Forces no layout rebuild itself; ResetOptionsPositions does that for the grid.
void OrderStepsUIController::StopDragOption(engine::Object* btn) {
    if (!btn || !_optionsParent)
        return;
    engine::Object* placeholder = _placeholderOption.Get();
    bool placed = placeholder && placeholder->Parent() == _optionsParent.Get() && placeholder->IsActiveSelf();
    // Taken before DetachPlaceholder removes the placeholder from the grid. Without one in place,
    // the child count is the index after the last icon, so the button goes to the end.
    int index = placed ? placeholder->SiblingIndex() : static_cast<int>(_optionsParent->ChildCount());
    DetachPlaceholder();
    btn->SetParent(_optionsParent.Get());
    btn->SetSiblingIndex(index);
}

void OrderStepsUIController::ResetOptionsPositions() {
    if (_optionsParent)
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*_optionsParent);
}

void OrderStepsUIController::DetachPlaceholder() {
    // Kept, inactive, under the widget itself: out of every layout until the next drag.
    if (engine::Object* placeholder = _placeholderOption.Get()) {
        placeholder->SetActive(false);
        placeholder->SetParent(GetObject());
    }
}

}  // namespace cueplay::widgets
