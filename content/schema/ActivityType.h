#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace cueplay {

// The activity kinds; the names are also the node type strings of the lesson.
enum class ActivityType : int32_t {
    PointAndClick = 0,
    MultiChoicePointAndClick = 1,
    DragAndDrop = 2,
    MultiChoiceDragAndDrop = 3,
    Slider = 4,
    Video = 5,
    PointAndHold = 6,
    ImageSwap = 7,
    Random = 8,
    PointAndVibrate = 9,
    OrderSteps = 10,
};

const char* ToString(ActivityType type);
// The kind a node type string names, matched exactly; nothing for any other string.
std::optional<ActivityType> ActivityTypeFromString(std::string_view text);

}  // namespace cueplay
