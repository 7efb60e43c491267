/*
 * Scores a collection by how many draggable items lie in one coloured zone. GenerateUI makes one
 * item per hit area, and each drop reaches OnClick, which compares the map colour under the drop
 * point with the zone's colour. The shared state is _selectedInds: its order gives each collected
 * item its slot, and its size is what OnSubmit checks. StopInteraction ends the response to drops,
 * and DestroyUI empties both the items and the selection, whose entries are indexes into those
 * items.
 */
#include "activities/MultiChoiceDaD.h"

#include <algorithm>

#include "activities/ColorMapRegions.h"
#include "activities/DaDActivity.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/ImageActivityButton.h"

namespace cueplay::activities {

using XMLSchema::XMLUtils;

// The base class is initialised before the members, so it reads *schema before the parameter is
// moved from; the body has to use _schema.
MultiChoiceDaD::MultiChoiceDaD(std::string name, std::string feedback, std::shared_ptr<const Schema> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::MultiChoiceDragAndDrop, *schema,
                          std::nullopt),
      _schema(std::move(schema)) {
    SelectColormap(_schema->ColorMap.Map);
    if (_schema->ColorMap.Areas.empty())
        engine::Log::Error("Step '" + Name + "': its colour map has no <Area> naming the collection zone");
}

bool MultiChoiceDaD::GenerateUIAtStart() const {
    return DragItems::GenerateUIAtStart(*this, *_schema);
}

void MultiChoiceDaD::GenerateUI(int cuePointInd) {
    // Only cue point 0 carries a question. Index 1 is logged as cue point 2 and leaves the items
    // and the selection untouched.
    if (cuePointInd > 0) {
        engine::Log::Error(std::string(DaDActivity::MULTIPLE_QUESTIONS_ERROR) + " (step '" + Name +
                           "', cue point " + std::to_string(cuePointInd + 1) + ")");
        return;
    }
    _selectedInds.clear();
    _interactable = true;
    widgets::ActivityButton::Reset();
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return;
    for (size_t n = 0; n < _schema->HitAreas.size(); ++n) {
        const int i = static_cast<int>(n);
        _buttons.emplace_back(DragItems::MakeImageItem(*this, *_schema, n,
                                                       prefabs->SidePanelFreeContent.Get(), true, false,
                                                       [this, i](engine::Vec2 p) { OnClick(i, p); }));
        // The targets are worked out when the callback runs, because they depend on whether the
        // item is in the zone at that moment.
        if (widgets::ActivityButton* item = _buttons.back().Get())
            item->SetKeyboardDropTargets([this, i] { return KeyboardTargets(i); });
    }
    if (!XMLUtils::IsBlank(_schema->Instructions))
        SetTextInstructions(_schema->Instructions);
    prefabs->ShowSubmitButton([this] { OnSubmit(); });
    prefabs->ShowSidePanel();
    prefabs->WaitAndRebuildSidePanelLayout();
}

// The two indexes mean different things: item picks the button, slot picks the hit area whose
// target it moves to. Item 4 collected second goes to the target of hit area 1, not of hit area 4.
void MultiChoiceDaD::PlaceOnSlot(int item, size_t slot) {
    if (item < 0 || static_cast<size_t>(item) >= _buttons.size() || !_buttons[static_cast<size_t>(item)])
        return;
    if (slot >= _schema->HitAreas.size()) {
        engine::Log::Error("Step '" + Name + "' has no hit area " + std::to_string(slot) +
                           " giving a slot for collected item " + std::to_string(slot + 1));
        return;
    }
    const Schema::HitArea& target = _schema->HitAreas[slot];
    _buttons[static_cast<size_t>(item)]->SetPositionCenter({target.TargetX, target.TargetY});
}

// A collected item is first taken out and then judged like a new one, so dropping it in the zone
// again moves it to the end: with {2, 0, 3}, item 2 gives {0, 3} and then {0, 3, 2}.
void MultiChoiceDaD::OnClick(int i, engine::Vec2 p) {
    if (!_interactable || i < 0 || static_cast<size_t>(i) >= _buttons.size())
        return;
    auto at = std::find(_selectedInds.begin(), _selectedInds.end(), i);
    if (at != _selectedInds.end()) {
        // Taken out of the zone: the items after it close up.
        size_t place = static_cast<size_t>(at - _selectedInds.begin());
        // The place is computed before this because erasing invalidates the iterator. Removing 0
        // from {2, 0, 3} leaves place 1, so only item 3 moves, from slot 2 to slot 1.
        _selectedInds.erase(at);
        for (size_t k = place; k < _selectedInds.size(); ++k)
            PlaceOnSlot(_selectedInds[k], k);
    }
    std::optional<std::string> color = GetColorAtXMLPos(DragItems::XMLOfUI(p));
    const bool inZone = color && !_schema->ColorMap.Areas.empty() &&
                        CompareHexColors(*color, _schema->ColorMap.Areas.front().Color);
    if (inZone) {
        // The size before the push is the index of the first free slot, so placing has to come
        // before appending.
        PlaceOnSlot(i, _selectedInds.size());
        _selectedInds.push_back(i);
    } else if (widgets::ActivityButton* item = _buttons[static_cast<size_t>(i)].Get()) {
        item->ResetButton();
    }
}

std::vector<engine::Vec2> MultiChoiceDaD::KeyboardTargets(int i) const {
    std::vector<engine::Vec2> points;
    const ColorMapRegions* regions = Regions();
    if (regions && !_schema->ColorMap.Areas.empty())
        if (auto zone = regions->Find(_schema->ColorMap.Areas.front().Color,
                                      {0, 0, ColorMapRegions::WIDTH, ColorMapRegions::HEIGHT}))
            points.push_back(CanvasOfXML(zone->inside));
    widgets::ActivityButton* item =
        i >= 0 && static_cast<size_t>(i) < _buttons.size() ? _buttons[static_cast<size_t>(i)].Get() : nullptr;
    // Only an item now in the zone gets its start position as a second target, after the zone's
    // own point.
    if (item && std::find(_selectedInds.begin(), _selectedInds.end(), i) != _selectedInds.end())
        points.push_back(item->StartOnCanvas());
    return points;
}

void MultiChoiceDaD::OnSubmit() {
    const int32_t needed = _schema->ColorMap.Areas.empty() ? 0 : _schema->ColorMap.Areas.front().NumCorrect;
    // The count must match exactly: with NumCorrect 3, both 2 and 4 items are a failed attempt.
    // The selection is kept after a failure, so the learner can add or remove items.
    if (static_cast<int32_t>(_selectedInds.size()) == needed)
        RegisterCompletion(_schema->GetDefaultExplanation(true));
    else
        RegisterAttempt(false, _schema->GetDefaultExplanation(false));
}

void MultiChoiceDaD::StopInteraction() {
    // OnClick tests this flag first, so a drop that arrives later changes nothing.
    _interactable = false;
    if (auto* prefabs = playback::UIPrefabs::Instance())
        prefabs->DisableSubmitButton();
    DragItems::Stop(_buttons, _schema->keepIconsOnComplete);
}

void MultiChoiceDaD::DestroyUI() {
    DestroyList(_buttons);
    _selectedInds.clear();
    _interactable = false;
    if (auto* prefabs = playback::UIPrefabs::Instance()) {
        prefabs->HideSubmitButton();
        prefabs->HideSidePanel();
    }
}

}  // namespace cueplay::activities
