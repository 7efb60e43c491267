/*
 * Resolves a node's type text afresh on each call, so an unknown type is logged every time it is
 * asked for.
 */
#include "content/schema/Node.h"

#include "platform/engine/Log.h"

namespace cueplay::XMLSchema {

ActivityType Node::GetActivityType() const {
    if (std::optional<ActivityType> kind = ActivityTypeFromString(type))
        return *kind;
    engine::Log::Error("Could not parse node name: " + type);
    return ActivityType::DragAndDrop;
}

std::string Node::ToString() const {
    return type + ", " + skin + ", " + instructions + "\n        " + path;
}

}  // namespace cueplay::XMLSchema
