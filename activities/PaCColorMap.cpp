/*
 * Runs a picture question whose regions are told apart by colour. DoGenerateUI builds the
 * interactive part, or leaves it to OnCuePoint when the schema waits for the cue point, and
 * _interactable blocks input until it exists. In each frame DoUpdateActivity turns a release into
 * DoPickAt and otherwise moves the hover overlay. _buttonOverlays and _hoverOverlays are both
 * indexed by HiddenImage, so a region, its answer picture and its hover picture meet through that
 * number. DoDestroyUI resets the state so that a new build can start.
 */
#include "activities/PaCColorMap.h"

#include "content/schema/XMLUtils.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/UIPrefabs.h"

namespace cueplay::activities {

using XMLSchema::XMLUtils;

PaCColorMap::PaCColorMap(std::string name, std::string feedback, ActivityType type,
                         std::shared_ptr<const Schema> schema)
    : PaCActivity(std::move(name), std::move(feedback), type, std::move(schema), std::nullopt) {}

// A step with an InstructionList asks for its UI at the start even when its flag is off, because
// DoGenerateUI is what puts the text in the side panel.
bool PaCColorMap::GenerateUIAtStart() const {
    return _schema->generateUIAtStart || _schema->InstructionList.has_value();
}

// With waitForCuePoint the picture and its regions are left to OnCuePoint, but the instructions
// are shown now in either case.
void PaCColorMap::DoGenerateUI(int cuePointInd) {
    if (!_schema->waitForCuePoint) {
        GenerateInteractiveUI(cuePointInd);
        _interactable = true;
    } else {
        _interactable = false;
    }
    // One colour map gives false; two or more, meaning several questions, give true.
    _skipVideoOnFailure = _schema->ColorMaps.size() > 1;
    if (_schema->InstructionList) {
        // A question without a text of its own still opens the side panel, since the panel depends
        // on the list being there and not on this lookup.
        if (const std::string* instructions = QuestionInstructions(cuePointInd))
            SetTextInstructions(*instructions);
        if (auto* prefabs = playback::UIPrefabs::Instance()) {
            prefabs->ShowSidePanel();
            prefabs->WaitAndRebuildSidePanelLayout();
        }
    }
}

void PaCColorMap::OnCuePoint(int cuePointInd) {
    // A repeated call does nothing once the regions exist; without this test it would lengthen
    // both slot lists and build the overlays again.
    if (_interactable)
        return;
    GenerateInteractiveUI(cuePointInd);
    _interactable = true;
}

// When the question has no ColorMap entry the picture is still shown, but no answers, overlays or
// keyboard stops are made.
void PaCColorMap::GenerateInteractiveUI(int cuePointInd) {
    const Schema& schema = *_schema;
    // Starting from empty lists, this gives one empty slot per entry of Images and of HitImages.
    // With four Images, a region whose HiddenImage is 3 fills the last button slot.
    _buttonOverlays.resize(_buttonOverlays.size() + schema.Images.size());
    _hoverOverlays.resize(_hoverOverlays.size() + schema.HitImages.size());
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* parent = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    if (schema.Images.empty())
        engine::Log::Error("Step '" + Name + "' has no image: a colour-map step needs at least one");
    else if (!XMLUtils::IsBlank(schema.Images.front().path))
        _choicesOverlay = GenerateFullscreenOverlay(schema.Images.front().path, parent, false);

    const Schema::ColorMap* map = QuestionEntry(schema.ColorMaps, cuePointInd, "ColorMap");
    if (!map)
        return;
    RegisterAnswers(map->Structures);
    for (const Schema::Structure& structure : map->Structures) {
        int32_t k = structure.HiddenImage;
        // Image 0 is the question picture itself, so a region with HiddenImage 0, a negative
        // number or one past the end of Images gets no answer overlay.
        if (k > 0 && static_cast<size_t>(k) < schema.Images.size()) {
            engine::Object* overlay =
                GenerateFullscreenOverlay(schema.Images[static_cast<size_t>(k)].path, parent, false);
            SetVisible(overlay, false);
            // Two regions may name the same hidden image. The slot keeps the later overlay, and
            // the earlier one is destroyed because the list would no longer lead to it.
            if (engine::Object* previous = _buttonOverlays[static_cast<size_t>(k)].Get())
                previous->GetWorld().Destroy(previous);
            _buttonOverlays[static_cast<size_t>(k)] = overlay;
        }
        // Here 0 is accepted as well and gets a transparent object. The limit is the number of
        // hover slots, taken from HitImages even when the pictures come from Images.
        if (schema.useHoverImages && k >= 0 && static_cast<size_t>(k) < _hoverOverlays.size()) {
            engine::Object* hover = BuildHoverOverlay(k, parent);
            SetVisible(hover, false);
            if (ui::Image* previous = _hoverOverlays[static_cast<size_t>(k)].Get())
                previous->GetWorld().Destroy(previous->GetObject());
            _hoverOverlays[static_cast<size_t>(k)] = hover ? hover->GetComponent<ui::Image>() : nullptr;
        }
    }
    BuildStops(cuePointInd);
}

// The callbacks given to the stops hold this and a pointer into _schema, so they rely on the
// activity outliving its stops.
void PaCColorMap::BuildStops(int cuePointInd) {
    const Schema::ColorMap* map =
        cuePointInd >= 0 && static_cast<size_t>(cuePointInd) < _schema->ColorMaps.size()
            ? &_schema->ColorMaps[static_cast<size_t>(cuePointInd)]
            : nullptr;
    const ColorMapRegions* regions = Regions();
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!map || !regions || !prefabs)
        return;
    std::vector<RegionStops::Stop> stops;
    for (const Schema::Structure& structure : map->Structures)
        stops.push_back({structure.name, structure.Color});
    // The gate is met on the picture too; its place is one region among the others.
    if (IsInVibrateMode() && _schema->Vibrate)
        stops.push_back({"Region " + std::to_string(stops.size() + 1), _schema->Vibrate->color});
    // Stop indices below this count are regions, and the index equal to it is the gate. With three
    // structures the gate is index 3 and is named "Region 4". Focus coming to it changes no hover;
    // focus leaving it clears the hover.
    const size_t structures = map->Structures.size();
    _stops.Build(
        *regions, VisibleBandXML(), stops, prefabs->OverlayContentParent.Get(),
        [this](engine::Vec2 at) { PickWithoutPointer(at); },
        [this, map, structures](int index, bool focused) {
            if (static_cast<size_t>(index) < structures)
                UpdateHover(focused ? &map->Structures[static_cast<size_t>(index)] : nullptr);
            else if (!focused)
                UpdateHover(nullptr);
        },
        [this] { return _interactable && !IsUIOpen(); }, [](engine::Vec2 at) { return ShowsPicture(at); });
}

engine::Object* PaCColorMap::BuildHoverOverlay(int32_t hiddenImage, engine::Object* parent) const {
    if (!parent)
        return nullptr;
    if (hiddenImage == 0) {
        // A clear image lets a region without a hidden picture count as hovered while nothing is
        // drawn over it.
        engine::Object* empty = parent->GetWorld().CreateObject("HoverOverlay", parent);
        empty->AddComponent<ui::Image>()->SetColor(engine::Color::Clear());
        return empty;
    }
    const Schema& schema = *_schema;
    auto k = static_cast<size_t>(hiddenImage);
    if (schema.UseGrayscaleOverlays()) {
        if (k >= schema.Images.size())
            return nullptr;
        return GenerateFullscreenOverlay(schema.Images[k].path, parent, true);
    }
    // HitImages is indexed without a test because the caller has already held the number below the
    // hover slot count.
    return GenerateFullscreenOverlay(schema.HitImages[k].path, parent, false);
}

// Keeps at most one hover overlay visible, the one in _hoveredSlot. Null, or a region whose slot
// is empty, becomes -1 and just hides the last one.
void PaCColorMap::UpdateHover(const Schema::Structure* structure) {
    int32_t slot = -1;
    if (structure && structure->HiddenImage >= 0 &&
        static_cast<size_t>(structure->HiddenImage) < _hoverOverlays.size() &&
        _hoverOverlays[static_cast<size_t>(structure->HiddenImage)])
        slot = structure->HiddenImage;
    if (slot == _hoveredSlot)
        return;
    if (_hoveredSlot >= 0 && static_cast<size_t>(_hoveredSlot) < _hoverOverlays.size()) {
        if (ui::Image* old = _hoverOverlays[static_cast<size_t>(_hoveredSlot)].Get())
            SetVisible(old->GetObject(), false);
    }
    _hoveredSlot = slot;
    if (slot >= 0)
        SetVisible(_hoverOverlays[static_cast<size_t>(slot)]->GetObject(), true);
}

void PaCColorMap::DoUpdateActivity() {
    if (IsUIOpen() || !_interactable)
        return;
    bool released = engine::Input::GetPrimaryButtonUp();
    // While a region has the keyboard focus its hover overlay is the focus mark, whatever lies
    // under a pointer that is not in use.
    bool hovering = _schema->useHoverImages && HasColormap() && _stops.FocusedIndex() < 0;
    // A release ends the work of this frame, so the overlay that DoPickAt has just hidden is not
    // shown again by the hover code below.
    if (released) {
        DoPickAt(engine::Input::PointerPosition());
        return;
    }
    if (!hovering)
        return;
    std::optional<std::string> color = ColorJudgedAt(engine::Input::PointerPosition());
    UpdateHover(color ? GetPACStructureAtColor(*_schema, _cuePointInd, *color) : nullptr);
}

void PaCColorMap::DoPickAt(engine::Vec2 screenPos) {
    if (IsUIOpen() || !_interactable)
        return;
    // A point without a colour, or with one that belongs to no region of this question, is dropped
    // before it reaches OnClick.
    std::optional<std::string> color = ColorJudgedAt(screenPos);
    const Schema::Structure* structure =
        color ? GetPACStructureAtColor(*_schema, _cuePointInd, *color) : nullptr;
    if (!structure)
        return;
    auto k = static_cast<size_t>(structure->HiddenImage);
    // A negative HiddenImage turns into a huge k, so the sign is tested before k is used.
    if (structure->HiddenImage >= 0 && k < _buttonOverlays.size())
        SetVisible(_buttonOverlays[k].Get(), true);
    if (_schema->useHoverImages)
        UpdateHover(nullptr);
    PaCActivity::OnClick(structure->name);
}

void PaCColorMap::StopInteraction() {
    // The question takes no more picks, from the keyboard either.
    _stops.Destroy();
    for (auto& overlay : _buttonOverlays)
        SetVisible(overlay.Get(), true);
    UpdateHover(nullptr);
    if (!_schema->hideAnswerOnComplete)
        return;
    playback::ActivityUI* shell = playback::ActivityUI::Instance();
    if (!shell)
        return;
    // The routine works on copied handles and does not capture this, so it needs nothing from the
    // activity when the delay ends.
    std::vector<engine::Handle<engine::Object>> overlays = _buttonOverlays;
    shell->StartRoutine(engine::MakeRoutine([overlays]() -> engine::Routine {
        co_await engine::WaitSeconds{HIDE_ANSWER_DELAY};
        for (const auto& overlay : overlays)
            SetVisible(overlay.Get(), false);
    }));
}

void PaCColorMap::DoDestroyUI() {
    _stops.Destroy();
    DestroyList(_buttonOverlays);
    DestroyList(_hoverOverlays);
    // A stale number would make UpdateHover take the first hover on that slot after a rebuild for
    // no change, and the new overlay would stay hidden.
    _hoveredSlot = -1;
    if (engine::Object* overlay = _choicesOverlay.Get())
        overlay->GetWorld().Destroy(overlay);
    _choicesOverlay.Reset();
    // Clearing this lets OnCuePoint build the regions again on the next run.
    _interactable = false;
    if (_schema->InstructionList) {
        if (auto* prefabs = playback::UIPrefabs::Instance())
            prefabs->HideSidePanel();
    }
}

}  // namespace cueplay::activities
