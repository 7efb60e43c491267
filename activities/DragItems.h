#pragma once

#include <functional>
#include <vector>

#include "content/schema/AnotherDragAndDrop.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"

namespace cueplay::engine {
class Object;
}
namespace cueplay::widgets {
class ActivityButton;
class ImageActivityButton;
}  // namespace cueplay::widgets

namespace cueplay::activities {

class InteractiveActivity;

// What the two drag-and-drop kinds share: their draggable picture items, the rule that builds
// their question before the cue point, and how their items end when the question stops.
class DragItems {
  public:
    using Items = std::vector<engine::Handle<widgets::ActivityButton>>;

    // Built at once unless the video is full screen and nothing (the lesson's flag, instructions,
    // text items) asks for the question early.
    static bool GenerateUIAtStart(const InteractiveActivity& activity,
                                  const XMLSchema::AnotherDragAndDrop& schema);

    // A draggable picture item cloned from the screen's DaDImageItem template under `parent`: the
    // picture HitImages[Image] of hit area `item`, placed at its XML position (its top-left corner,
    // or its centre when `centred`), calling `onDrop` with its position when a drag ends.
    static widgets::ImageActivityButton* MakeImageItem(const InteractiveActivity& activity,
                                                       const XMLSchema::AnotherDragAndDrop& schema,
                                                       size_t item, engine::Object* parent, bool centred,
                                                       bool useHoverTint,
                                                       std::function<void(engine::Vec2)> onDrop);

    // The items once the question is over: left where they are but locked (keepIconsOnComplete),
    // or taken off the screen.
    static void Stop(const Items& items, bool keepIcons);

    // The XML position under an item's UI position (the band's bottom-left is UI (0, 0)).
    static engine::Vec2 XMLOfUI(engine::Vec2 uiPos);
};

}  // namespace cueplay::activities
