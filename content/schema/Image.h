#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// An image of a step, addressed by its index in the step's list; a blank path keeps its place.
struct Image {
    static constexpr std::string_view XML_NAME = "Image";

    std::string path;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Text(path);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
