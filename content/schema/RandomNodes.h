#pragma once

#include <vector>

#include "content/schema/Node.h"

namespace cueplay::XMLSchema {

// The nodes that replace one Random placeholder of the lesson, all of them, in order.
struct RandomNodes {
    static constexpr std::string_view XML_NAME = "RandomNodes";

    std::vector<Node> Nodes;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Repeated("Node", Nodes);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
