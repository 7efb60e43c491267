/*
 * Converts activity kinds to and from their names by searching one shared table, so both
 * directions agree.
 */
#include "content/schema/ActivityType.h"

#include <array>
#include <utility>

namespace cueplay {

namespace {

// The size must equal the number of rows: a larger one would add entries with a null name, which
// the text comparison cannot take. A kind without a row prints as "Unknown".
constexpr std::array<std::pair<ActivityType, const char*>, 11> NAMES = {{
    {ActivityType::PointAndClick, "PointAndClick"},
    {ActivityType::MultiChoicePointAndClick, "MultiChoicePointAndClick"},
    {ActivityType::DragAndDrop, "DragAndDrop"},
    {ActivityType::MultiChoiceDragAndDrop, "MultiChoiceDragAndDrop"},
    {ActivityType::Slider, "Slider"},
    {ActivityType::Video, "Video"},
    {ActivityType::PointAndHold, "PointAndHold"},
    {ActivityType::ImageSwap, "ImageSwap"},
    {ActivityType::Random, "Random"},
    {ActivityType::PointAndVibrate, "PointAndVibrate"},
    {ActivityType::OrderSteps, "OrderSteps"},
}};

}  // namespace

const char* ToString(ActivityType type) {
    for (const auto& [value, name] : NAMES) {
        if (value == type)
            return name;
    }
    return "Unknown";
}

std::optional<ActivityType> ActivityTypeFromString(std::string_view text) {
    for (const auto& [value, name] : NAMES) {
        if (text == name)
            return value;
    }
    // "Unknown" has no row either, so that fallback text does not convert back.
    return std::nullopt;
}

}  // namespace cueplay
