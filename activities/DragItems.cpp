/*
 * Helpers for questions with draggable items: when to build them, how to make a picture item from
 * its template, how to end dragging, and how to convert a drop position. They keep no state of
 * their own; the caller owns the item list and supplies the drop callback.
 */
#include "activities/DragItems.h"

#include "activities/InteractiveActivity.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/CoordsUtils.h"
#include "widgets/ImageActivityButton.h"

namespace cueplay::activities {

bool DragItems::GenerateUIAtStart(const InteractiveActivity& activity,
                                  const XMLSchema::AnotherDragAndDrop& schema) {
    // Building waits only if all four hold: fullscreen video, no request for an early start, no
    // instructions and no text options. Any one of them failing brings the items up at the start.
    return !(activity.FullscreenVideo && !schema.generateUIAtStart &&
             XMLSchema::XMLUtils::IsBlank(schema.Instructions) && !schema.UsesTextOptions());
}

widgets::ImageActivityButton* DragItems::MakeImageItem(const InteractiveActivity& activity,
                                                       const XMLSchema::AnotherDragAndDrop& schema,
                                                       size_t item, engine::Object* parent, bool centred,
                                                       bool useHoverTint,
                                                       std::function<void(engine::Vec2)> onDrop) {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    engine::Object* itemTemplate = prefabs ? prefabs->DaDImageItem.Get() : nullptr;
    if (!itemTemplate || !parent) {
        engine::Log::Error("The activity screen has no DaDImageItem template or no container for it");
        return nullptr;
    }
    // The item number is not checked here, so it must be below the number of hit areas.
    const XMLSchema::AnotherDragAndDrop::HitArea& area = schema.HitAreas[item];
    engine::Object* clone = parent->GetWorld().Clone(itemTemplate, parent);
    clone->SetActive(true);
    auto* button = clone->GetComponent<widgets::ImageActivityButton>();
    if (!button) {
        engine::Log::Error("The DaDImageItem template has no ImageActivityButton");
        return nullptr;
    }
    std::string path =
        activity.ImagePathAt(schema.HitImages, area.Image, "<HitImages>", "item " + std::to_string(item));
    button->Init(InteractiveActivity::LoadSprite(path), {area.XCoord, area.YCoord}, true, std::move(onDrop),
                 useHoverTint, nullptr, true, !centred);
    return button;
}

// Kept icons stay visible but disabled; otherwise the items are hidden, not destroyed. Empty
// entries are passed over.
void DragItems::Stop(const Items& items, bool keepIcons) {
    for (const auto& handle : items) {
        widgets::ActivityButton* item = handle.Get();
        if (!item)
            continue;
        if (keepIcons)
            item->Disable();
        else
            item->GetObject()->SetActive(false);
    }
}

// Turns y measured upwards from the bottom into y measured down from the top: with a content
// height of 480, y = 100 becomes 380. x is unchanged.
engine::Vec2 DragItems::XMLOfUI(engine::Vec2 uiPos) {
    return {uiPos.x, static_cast<float>(widgets::CoordsUtils::CONTENT_HEIGHT) - uiPos.y};
}

}  // namespace cueplay::activities
