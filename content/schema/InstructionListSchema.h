#pragma once

#include <string>
#include <vector>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// One instruction text per question (element InstructionList).
struct InstructionListSchema {
    static constexpr std::string_view XML_NAME = "InstructionList";

    std::vector<std::string> Instructions;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Repeated("Instructions", Instructions);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
