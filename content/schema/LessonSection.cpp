#include "content/schema/LessonSection.h"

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
    size_t position = 0;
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
            return;
        }
        Nodes.erase(Nodes.begin() + static_cast<std::ptrdiff_t>(found));
        Nodes.insert(Nodes.begin() + static_cast<std::ptrdiff_t>(found), replacement->Nodes.begin(),
                     replacement->Nodes.end());
        position = found + replacement->Nodes.size();
    }
}

}  // namespace cueplay::XMLSchema
