#include "content/schema/LessonSection.h"

#include <algorithm>
#include <iterator>

#include "content/schema/RandomNodes.h"
#include "content/schema/XMLUtils.h"
#include "platform/engine/Log.h"

namespace cueplay::XMLSchema {

std::string LessonSection::ToString() const {
    std::string text = "Lesson Section: " + moduleName + "\n";
    for (const Node& node : Nodes)
        text += "\n    " + node.ToString();
    return text;
}

void LessonSection::FinishParsing(const xml::Document& document) {
    // The expanded list is built afresh rather than by erasing and inserting in place, so a lesson
    // of many placeholders expands in time proportional to its size.
    std::vector<Node> expanded;
    expanded.reserve(Nodes.size());
    size_t position = 0;  // in the list as bound: the nodes before it have been expanded
    UnusedRandomNodesLine = 0;
    for (const xml::Element& element : document.Select("/LessonSection/RandomNodes")) {
        std::unique_ptr<RandomNodes> replacement = XMLUtils::DeserializeNode<RandomNodes>(element);
        size_t found = Nodes.size();
        for (size_t i = position; i < Nodes.size(); ++i) {
            if (Nodes[i].GetActivityType() == ActivityType::Random) {
                found = i;
                break;
            }
        }
        if (found == Nodes.size()) {
            UnusedRandomNodesLine = element.Line();
            engine::Log::Error("No random node for random node list.");
            break;
        }
        std::move(Nodes.begin() + static_cast<std::ptrdiff_t>(position),
                  Nodes.begin() + static_cast<std::ptrdiff_t>(found), std::back_inserter(expanded));
        std::move(replacement->Nodes.begin(), replacement->Nodes.end(), std::back_inserter(expanded));
        position = found + 1;
    }
    std::move(Nodes.begin() + static_cast<std::ptrdiff_t>(position), Nodes.end(),
              std::back_inserter(expanded));
    Nodes = std::move(expanded);
}

}  // namespace cueplay::XMLSchema
