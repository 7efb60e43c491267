#pragma once

#include <string>
#include <vector>

#include "content/schema/IParsable.h"
#include "content/schema/ModuleBundleData.h"
#include "content/schema/Node.h"

namespace cueplay::XMLSchema {

// The lesson document "AllSteps_Nodes.xml": the module's steps in playing order.
class LessonSection : public IParsable {
  public:
    static constexpr std::string_view XML_NAME = "LessonSection";

    std::string moduleName;
    std::string InstructionalVideo;
    std::vector<Node> Nodes;
    std::vector<ModuleBundleData> Bundles;
    // Set by FinishParsing: the line of the first RandomNodes element that found no placeholder
    // (and of those after it, none was used), 0 when every element was used.
    int UnusedRandomNodesLine = 0;

    virtual std::string ToString() const;
    // Expands the Random placeholders with the RandomNodes elements, in order.
    void FinishParsing(const xml::Document& document) override;

    void Bind(xml::Binder& b) {
        b.Attribute("moduleName", moduleName);
        b.Child("InstructionalVideo", InstructionalVideo);
        b.Wrapped("Nodes", "Node", Nodes);
        b.Repeated("ModuleBundleData", Bundles);
    }
};

}  // namespace cueplay::XMLSchema
