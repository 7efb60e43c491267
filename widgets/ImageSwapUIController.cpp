/*
 * Clones the slot template once per choice into a grid inside the buttons area, numbers the clones
 * and works out where the picture button of each belongs. InitUI shows the widget and adds the
 * clones to _buttonSlots without emptying it first; DestroyUI destroys them, empties the list and
 * hides the widget, so it has to run between two layouts. The tip line is separate from both and
 * falls back to the text it held at creation.
 */
#include "widgets/ImageSwapUIController.h"

#include <cstdio>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "widgets/ImageSwapButtonSlot.h"

namespace cueplay::widgets {

namespace {

// Room left between neighbouring slots, so each reads as its own place.
constexpr float SLOT_GAP = 8;

std::string Format(engine::Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.y);
    return text;
}

}  // namespace

void ImageSwapUIController::SetElements(const Elements& e) {
    _buttonSlotPrefab = e.buttonSlotPrefab;
    _tipText = e.tipText;
    _buttonsParent = e.buttonsParent;
}

// SetElements has to run first: without a tip text here the default tip stays empty.
void ImageSwapUIController::OnCreated() {
    // Done at creation rather than on the first frame, so an activity that builds its question in
    // the screen's very first frame is not hidden again after it.
    if (_tipText)
        _defaultTip = _tipText->GetText();
    _rect = GetObject();
    GetObject()->SetActive(false);
}

std::vector<engine::Vec2> ImageSwapUIController::InitUI(int numChoices) {
    GetObject()->SetActive(true);
    std::vector<engine::Vec2> positions;
    if (numChoices > MAX_CHOICES)
        engine::Log::Error("Cannot support more than 18 choices in Image Swap at the moment!");
    engine::Object* area = _buttonsParent.Get();
    engine::Object* slotTemplate = _buttonSlotPrefab.Get();
    if (numChoices <= 0 || !area || !slotTemplate)
        return positions;
    // Up to 12 choices share two rows, the first taking the odd one: 7 gives 4 and 3. From 13 on a
    // row holds 6, so 13 gives 6, 6 and 1.
    bool twoRows = numChoices < 13;
    int perRow = twoRows ? (numChoices + 1) / 2 : 6;
    engine::Vec2 size = area->Rect().ResolvedSize();
    float rowStep = size.y / (twoRows ? 2.0f : 3.0f);
    float columnStep = size.x / static_cast<float>(perRow);
    float startX = area->Rect().AnchoredPosition().x;
    float x = startX;
    // Slots are anchored to the area's bottom-left corner, so the top row starts at the full
    // height and y falls by one step per row.
    float y = size.y;
    engine::Vec2 origin = _rect ? _rect->Rect().AnchoredPosition() : engine::Vec2{};
    // Slot positions count from the area's own corner; this offset carries them over to the
    // container the buttons live in.
    origin = origin + area->Rect().OffsetMin();
    for (int i = 0; i < numChoices; ++i) {
        engine::Object* slot = GetWorld().Clone(slotTemplate, area);
        slot->SetActive(true);
        _buttonSlots.emplace_back(slot);
        engine::Log::Info("Slot pos: " + Format({x, y}));
        slot->Rect().SetAnchors({0, 0}, {0, 0});
        slot->Rect().SetPivot({0, 1});
        slot->Rect().SetSizeDelta({columnStep - SLOT_GAP, rowStep - SLOT_GAP});
        slot->Rect().SetAnchoredPosition({x, y});
        engine::Vec2 button{x, y};
        if (auto* s = slot->GetComponent<ImageSwapButtonSlot>()) {
            if (s->label)
                s->label->SetText(std::to_string(i + 1));
            if (s->buttonPos)
                button = button + s->buttonPos->Rect().AnchoredPosition();
        }
        button = button + origin;
        positions.push_back(button);
        engine::Log::Info("Button pos: " + Format(button));
        // With 4 per row, the slots at i = 3 and i = 7 end their rows.
        if ((i + 1) % perRow != 0) {
            x += columnStep;
        } else {
            x = startX;
            y -= rowStep;
        }
    }
    return positions;
}

void ImageSwapUIController::DestroyUI() {
    for (auto& slot : _buttonSlots) {
        if (engine::Object* o = slot.Get())
            GetWorld().Destroy(o);
    }
    _buttonSlots.clear();
    GetObject()->SetActive(false);
}

void ImageSwapUIController::SetTip(const std::string& tip) {
    if (_tipText)
        _tipText->SetText(tip.empty() ? _defaultTip : tip);
}

}  // namespace cueplay::widgets
