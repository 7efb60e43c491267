/*
 * Runs a drag-and-drop question from building its items to judging each drop. GenerateUI makes one
 * item per hit area and hands each a callback that leads to OnClick, which reads the colour under
 * the drop, looks for the nearest target of that colour, and either sends the item back or fixes
 * it in place and reports the attempt. One index i names an item across the hit areas, the
 * buttons, the placeholders and the lift positions, while the completed list holds target indexes,
 * which can differ from the item's. GenerateUI must run before drops are judged, and DestroyUI
 * takes its objects down again.
 */
#include "activities/DaDActivity.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "activities/ColorMapRegions.h"
#include "activities/IActivitySkin.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "playback/shell/UIPrefabs.h"
#include "video/VideoButtonControl.h"
#include "widgets/ActivityScreenHooks.h"
#include "widgets/CoordsUtils.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::activities {

using XMLSchema::XMLUtils;

namespace {

// Corners 0 and 2 lie diagonally opposite, so their average is the middle.
engine::Vec2 Centre(const std::array<engine::Vec2, 4>& corners) {
    return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

float Distance(engine::Vec2 a, engine::Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The copy is switched on explicitly, so it shows even when its template is kept inactive.
engine::Object* Clone(engine::Object* original, engine::Object* parent) {
    if (!original || !parent)
        return nullptr;
    engine::Object* clone = parent->GetWorld().Clone(original, parent);
    clone->SetActive(true);
    return clone;
}

}  // namespace

// The schema must not be null: the base class is built from *schema, and only afterwards is the
// pointer moved into _schema.
DaDActivity::DaDActivity(std::string name, std::string feedback, std::shared_ptr<const Schema> schema)
    : InteractiveActivity(std::move(name), std::move(feedback), ActivityType::DragAndDrop, *schema,
                          std::nullopt),
      _schema(std::move(schema)) {
    SelectColormap(_schema->ColorMap.Map);
    _skipVideoOnFailure = _schema->ColorMap.UseVideoOptions;
    // Areas without a colour cannot be matched and are left out: three areas, one of them blank,
    // complete after two correct drops.
    _totalCorrect = static_cast<int32_t>(
        std::count_if(_schema->ColorMap.Areas.begin(), _schema->ColorMap.Areas.end(),
                      [](const XMLSchema::Area& area) { return !XMLUtils::IsBlank(area.Color); }));
}

bool DaDActivity::GenerateUIAtStart() const {
    return DragItems::GenerateUIAtStart(*this, *_schema);
}

// Null both for an index out of range and for an item that could not be made, so callers test the
// result.
widgets::ActivityButton* DaDActivity::Item(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= _buttons.size())
        return nullptr;
    return _buttons[static_cast<size_t>(i)].Get();
}

void DaDActivity::GenerateUI(int cuePointInd) {
    // Only the first cue point is served. A later one is logged and leaves the present items and
    // score as they are.
    if (cuePointInd > 0) {
        engine::Log::Error(std::string(MULTIPLE_QUESTIONS_ERROR) + " (step '" + Name + "', cue point " +
                           std::to_string(cuePointInd + 1) + ")");
        return;
    }
    _interactable = true;
    _completedInds.clear();
    _numCorrect = 0;
    widgets::ActivityButton::Reset();
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return;
    engine::Object* overlayParent = prefabs->OverlayContentParent.Get();
    const Schema& schema = *_schema;
    if (schema.Images.empty())
        engine::Log::Error("Step '" + Name + "' has no image: a drag-and-drop step needs at least one");
    else if (!XMLUtils::IsBlank(schema.Images.front().path))
        _choicesOverlay = GenerateFullscreenOverlay(schema.Images.front().path, overlayParent, false);

    const bool textItems = TextItems();
    // Sized before any item exists, because the lift callback writes to its entry by index.
    _liftPositions.assign(schema.HitAreas.size(), engine::Vec2{});
    for (size_t n = 0; n < schema.HitAreas.size(); ++n) {
        const int i = static_cast<int>(n);
        const Schema::HitArea& area = schema.HitAreas[n];
        if (textItems) {
            engine::Object* clone = Clone(prefabs->DaDTextItem.Get(), prefabs->SidePanelLayout.Get());
            auto* text = clone ? clone->GetComponent<widgets::TextActivityButton>() : nullptr;
            if (clone && !text)
                engine::Log::Error("The DaDTextItem template has no TextActivityButton");
            if (text) {
                if (auto* skin = widgets::FindHook<IActivitySkin>())
                    skin->ApplyTo(*clone);
                // The first callback takes the item out of the column, the second judges the drop.
                // Both hold this activity and the index i, so entries of _buttons must not be
                // shifted while the items live.
                text->Init(
                    area.TextContent, true, [this, i](engine::Vec2) { RemoveFromLayout(i); },
                    [this, i](engine::Vec2 p) { OnClick(i, p); });
            }
            if (text)
                text->SetKeyboardDropTargets([this, i] { return KeyboardTargets(i); });
            // A failed item is stored as an empty entry too; skipping it would shift every later
            // item away from its hit area.
            _buttons.emplace_back(text);
            // The placeholder waits outside the column until RemoveFromLayout swaps it in.
            _buttonPlaceholders.emplace_back(Clone(prefabs->DaDPlaceholderItem.Get(), overlayParent));
            continue;
        }
        widgets::ImageActivityButton* item =
            DragItems::MakeImageItem(*this, schema, n, overlayParent, area.CenterImage, schema.useHoverTint,
                                     [this, i](engine::Vec2 p) { OnClick(i, p); });
        if (item)
            item->SetKeyboardDropTargets([this, i] { return KeyboardTargets(i); });
        _buttons.emplace_back(item);
        if (schema.ColorMap.UsePlaceholderImages) {
            if (n < schema.ColorMap.Areas.size() && n < prefabs->VideoButtons.size() &&
                prefabs->VideoButtons[n]) {
                std::string path = ImagePathAt(schema.Images, schema.ColorMap.Areas[n].PlaceholderImage,
                                               "<Images>", "area " + std::to_string(n) + " placeholder");
                prefabs->VideoButtons[n]->SetPlaceholderImage(LoadSprite(path));
            }
        } else if (schema.UsesCorrectOverlays()) {
            // Built hidden, one per hit area in the same order, so that MoveBtnToSlot can show the
            // one at the target's index. Here the area's image number counts in <Images>, whereas
            // for the item's own picture it counts in <HitImages>.
            engine::Object* overlay =
                GenerateFullscreenOverlay(ImagePathAt(schema.Images, area.Image, "<Images>",
                                                      "item " + std::to_string(n) + " correct overlay"),
                                          overlayParent, false);
            SetVisible(overlay, false);
            _correctOverlays.emplace_back(overlay);
        }
    }

    // Text items live in the side panel, so it opens for them even without instructions. DestroyUI
    // repeats this condition to close it.
    if (textItems || !XMLUtils::IsBlank(schema.Instructions)) {
        if (!XMLUtils::IsBlank(schema.Instructions))
            SetTextInstructions(schema.Instructions);
        prefabs->ShowSidePanel();
        prefabs->WaitAndRebuildSidePanelLayout();
    }
}

void DaDActivity::RemoveFromLayout(int i) {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    widgets::ActivityButton* item = Item(i);
    engine::Object* placeholder = static_cast<size_t>(i) < _buttonPlaceholders.size()
                                      ? _buttonPlaceholders[static_cast<size_t>(i)].Get()
                                      : nullptr;
    engine::Object* column = prefabs ? prefabs->SidePanelLayout.Get() : nullptr;
    engine::Object* band = prefabs ? prefabs->OverlayContentParent.Get() : nullptr;
    if (!item || !column || !band)
        return;
    engine::Object* object = item->GetObject();
    // An item that is no longer in the column was lifted before. Stopping here keeps the
    // placeholder where it is and the first lift position intact.
    if (object->Parent() != column)
        return;
    // The item leaves the column where it is drawn: same place and size on the band, so it stays
    // under the finger that lifts it.
    engine::Vec2 size = object->Rect().ResolvedSize();
    // Place, size and sibling index are all read before anything changes parent. The centre is
    // taken relative to the band's corner 0, which fits the {0, 0} anchors and the centred pivot
    // set below.
    engine::Vec2 at = Centre(object->Rect().WorldCorners()) - band->Rect().WorldCorners()[0];
    int index = object->SiblingIndex();
    // The placeholder takes over the item's index, so the entries below it in the column keep
    // their order and do not close the gap.
    if (placeholder) {
        placeholder->SetParent(column);
        placeholder->SetSiblingIndex(index);
    }
    object->SetParent(band);
    auto& rect = object->Rect();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(at);
    _liftPositions[static_cast<size_t>(i)] = at;
    prefabs->RebuildSidePanelLayout();
}

// Picture items need only the button's own reset. A text item must also trade places with its
// placeholder, the reverse of RemoveFromLayout.
void DaDActivity::ReturnToStart(int i) {
    widgets::ActivityButton* item = Item(i);
    if (!item)
        return;
    item->ResetButton();
    if (!TextItems())
        return;
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* placeholder = static_cast<size_t>(i) < _buttonPlaceholders.size()
                                      ? _buttonPlaceholders[static_cast<size_t>(i)].Get()
                                      : nullptr;
    engine::Object* column = prefabs ? prefabs->SidePanelLayout.Get() : nullptr;
    // A placeholder outside the column means the item was not lifted, or is back already, so there
    // is nothing to swap.
    if (!placeholder || !column || placeholder->Parent() != column)
        return;
    // Read before the placeholder leaves the column, since this index is the item's old place.
    int index = placeholder->SiblingIndex();
    placeholder->SetParent(prefabs->OverlayContentParent.Get());
    item->GetObject()->SetParent(column);
    item->GetObject()->SetSiblingIndex(index);
    prefabs->RebuildSidePanelLayout();
}

// Takes a target index, not an item index: item 0 may have filled target 1 when both areas share a
// colour.
bool DaDActivity::IsFilled(int t) const {
    return std::find(_completedInds.begin(), _completedInds.end(), t) != _completedInds.end();
}

std::string DaDActivity::ColorAtDrop(int i, engine::Vec2 p) const {
    std::optional<std::string> color;
    if (TextItems()) {
        // A text item is wider than most regions: what counts is where the finger let go of it.
        if (widgets::ActivityButton* item = Item(i))
            color = GetColorAtScreenPos(item->DropScreenPosition());
    } else {
        color = GetColorAtXMLPos(DragItems::XMLOfUI(p));
    }
    // A drop where no colour can be read becomes NO_REGION, so OnClick can treat it like a drop on
    // unpainted ground.
    return color.value_or(NO_REGION);
}

// Filled targets are not passed over here; OnClick asks IsFilled about the result. On equal
// distances the lower index wins.
int DaDActivity::FindClosestTarget(int i, engine::Vec2 /*p*/, engine::Vec2 xmlPos,
                                   const std::string& color) const {
    const Schema& schema = *_schema;
    // A target needs both a position and a colour, so only indexes present in both lists count.
    const size_t count = std::min(schema.HitAreas.size(), schema.ColorMap.Areas.size());
    widgets::ActivityButton* item = Item(i);
    engine::Vec2 reference = xmlPos;
    const bool byCorner = !TextItems() && static_cast<size_t>(i) < schema.HitAreas.size() &&
                          !schema.HitAreas[static_cast<size_t>(i)].CenterImage;
    if (byCorner && item) {
        // For an item that is not centred the target names its corner, while the drop gives its
        // middle, so half the size is taken off: a drop at (300, 200) with an 80 x 40 item is
        // measured from (260, 180).
        reference = xmlPos - item->GetObject()->Rect().ResolvedSize() * 0.5f;
    } else if (item) {
        // The other items are measured from their middle as drawn, taken through screen
        // coordinates to whole lesson units.
        ui::Canvas* canvas = ui::Canvas::Of(item->GetObject());
        engine::Vec2 world = Centre(item->GetObject()->Rect().WorldCorners());
        engine::Vec2 screen = canvas ? canvas->CanvasToScreen(world) : world;
        engine::Vec2Int xml = widgets::CoordsUtils::ScreenToXMLCoords(screen);
        reference = {static_cast<float>(xml.x), static_cast<float>(xml.y)};
    }
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t k = 0; k < count; ++k) {
        if (!CompareHexColors(schema.ColorMap.Areas[k].Color, color))
            continue;
        float d = Distance(reference, {schema.HitAreas[k].TargetX, schema.HitAreas[k].TargetY});
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// Lists where the keyboard may put item i: one point per open coloured target, whatever the
// colour, so a wrong choice remains possible.
std::vector<engine::Vec2> DaDActivity::KeyboardTargets(int i) const {
    const Schema& schema = *_schema;
    std::vector<engine::Vec2> points;
    widgets::ActivityButton* item = Item(i);
    if (!item)
        return points;
    const engine::Vec2 size = item->GetObject()->Rect().ResolvedSize();
    const bool byCorner = !TextItems() && static_cast<size_t>(i) < schema.HitAreas.size() &&
                          !schema.HitAreas[static_cast<size_t>(i)].CenterImage;
    const ColorMapRegions* regions = Regions();
    const engine::Rect band{0, 0, ColorMapRegions::WIDTH, ColorMapRegions::HEIGHT};
    const size_t count = std::min(schema.HitAreas.size(), schema.ColorMap.Areas.size());
    for (size_t k = 0; k < count; ++k) {
        if (IsFilled(static_cast<int>(k)) || XMLUtils::IsBlank(schema.ColorMap.Areas[k].Color))
            continue;
        engine::Vec2 at{schema.HitAreas[k].TargetX, schema.HitAreas[k].TargetY};
        // The corner rule of FindClosestTarget in reverse: half the size is added to get from the
        // target's corner to the item's middle.
        if (byCorner)
            at = at + size * 0.5f;
        // Moves the point onto the target's colour, so that a drop there is judged as that colour.
        // If the map has no such cell, the target's own position is kept.
        if (regions)
            at = regions->PointNear(schema.ColorMap.Areas[k].Color, at, band).value_or(at);
        engine::Vec2 canvas = CanvasOfXML(at);
        // Targets less than one canvas unit apart are offered once.
        bool seen = std::any_of(points.begin(), points.end(),
                                [&](engine::Vec2 p) { return Distance(p, canvas) < 1.0f; });
        if (!seen)
            points.push_back(canvas);
    }
    return points;
}

void DaDActivity::OnClick(int i, engine::Vec2 p) {
    if (!_interactable || i < 0 || static_cast<size_t>(i) >= _schema->HitAreas.size())
        return;
    // Text items are measured from where they left the column, picture items from their start
    // position. With no item the start is p itself, so the distance is 0 and the drop ends as a
    // short drag.
    engine::Vec2 start = TextItems() ? _liftPositions[static_cast<size_t>(i)]
                         : Item(i)   ? Item(i)->StartPos()
                                     : p;
    // A drag of exactly 50 is judged: 30 across and 40 up gives 50, which is not below the limit.
    if (Distance(p, start) < MIN_DRAG_DISTANCE) {
        ReturnToStart(i);
        return;
    }
    const Schema& schema = *_schema;
    const std::string color = ColorAtDrop(i, p);
    const engine::Vec2 xml = DragItems::XMLOfUI(p);
    const int t = FindClosestTarget(i, p, xml, color);
    // Right or wrong depends on the item's own area colour, not on which target is nearest. Two
    // items whose areas share a colour can therefore fill each other's targets.
    const bool ownColor = static_cast<size_t>(i) < schema.ColorMap.Areas.size() &&
                          CompareHexColors(color, schema.ColorMap.Areas[static_cast<size_t>(i)].Color);
    if (!ownColor) {
        ReturnToStart(i);
        // With cancelling enabled, a miss onto unpainted ground or onto a filled target costs no
        // attempt. Other misses count as wrong and show the explanation of the item, not of the
        // target.
        if (schema.dragCancelEnabled && (CompareHexColors(color, NO_REGION) || (t >= 0 && IsFilled(t))))
            return;
        RegisterAttempt(false, schema.HitAreas[static_cast<size_t>(i)].Explanation);
        return;
    }
    // The right colour, but the nearest target of that colour is taken: the item goes back and no
    // attempt is counted.
    if (t < 0 || IsFilled(t)) {
        ReturnToStart(i);
        return;
    }
    MoveBtnToSlot(i, t);
    // The placed item stands for the video with the item's own number, so that button is pressed
    // for the learner and the item is hidden.
    if (schema.ColorMap.UseVideoOptions) {
        playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
        if (prefabs && static_cast<size_t>(i) < prefabs->VideoButtons.size() &&
            prefabs->VideoButtons[static_cast<size_t>(i)])
            prefabs->VideoButtons[static_cast<size_t>(i)]->OnPlayClick();
        if (widgets::ActivityButton* item = Item(i))
            item->GetObject()->SetActive(false);
    }
    // A correct drop shows the explanation of the target's area. On the last one a blank text
    // falls back to the schema's default for a correct answer.
    const std::string& explanation = schema.ColorMap.Areas[static_cast<size_t>(t)].Explanation;
    ++_numCorrect;
    if (_numCorrect == _totalCorrect) {
        RegisterCompletion(XMLUtils::IsBlank(explanation) ? schema.GetDefaultExplanation(true)
                                                          : std::optional<std::string>(explanation));
    } else {
        RegisterAttempt(true, explanation);
    }
}

void DaDActivity::MoveBtnToSlot(int i, int t) {
    widgets::ActivityButton* item = Item(i);
    if (!item)
        return;
    const Schema::HitArea& target = _schema->HitAreas[static_cast<size_t>(t)];
    const engine::Vec2 T{target.TargetX, target.TargetY};
    if (TextItems()) {
        // Text items are centred on the target whatever the hit area says about centring.
        item->SetPositionCenter(T);
    } else if (_schema->UsesCorrectOverlays()) {
        // The finished picture at the target replaces the item, so the item is hidden instead of
        // moved.
        item->GetObject()->SetActive(false);
        if (static_cast<size_t>(t) < _correctOverlays.size())
            SetVisible(_correctOverlays[static_cast<size_t>(t)].Get(), true);
    } else if (_schema->HitAreas[static_cast<size_t>(i)].CenterImage) {
        item->SetPositionCenter(T);
    } else {
        item->SetPosition(T);
    }
    // From here the item is fixed, and recording t closes the target for later drops and for the
    // keyboard.
    item->Disable();
    _completedInds.push_back(t);
}

void DaDActivity::StopInteraction() {
    // With the flag down, OnClick ignores a drop that still arrives.
    _interactable = false;
    DragItems::Stop(_buttons, _schema->keepIconsOnComplete);
}

// The score and the completed targets are kept, so they can still be read afterwards; the next
// GenerateUI clears them.
void DaDActivity::DestroyUI() {
    if (engine::Object* overlay = _choicesOverlay.Get())
        overlay->GetWorld().Destroy(overlay);
    _choicesOverlay.Reset();
    DestroyList(_buttons);
    DestroyList(_buttonPlaceholders);
    DestroyList(_correctOverlays);
    _liftPositions.clear();
    _interactable = false;
    // The panel was shown for text items too, instructions or not.
    if (TextItems() || !XMLUtils::IsBlank(_schema->Instructions)) {
        if (auto* prefabs = playback::UIPrefabs::Instance())
            prefabs->HideSidePanel();
    }
}

}  // namespace cueplay::activities
