#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// An explanation text with its type: "correct", "incorrect", or a type a structure names.
struct Explanation {
    static constexpr std::string_view XML_NAME = "Explanation";

    std::string type;
    std::string Value;

    void Bind(xml::Binder& b) {
        b.Attribute("type", type);
        b.Text(Value);
    }
};

}  // namespace cueplay::XMLSchema
