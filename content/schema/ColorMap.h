#pragma once

#include <string>
#include <vector>

#include "content/schema/Area.h"

namespace cueplay::XMLSchema {

// The colour map of a drag-and-drop step: which colour marks which target.
struct ColorMap {
    static constexpr std::string_view XML_NAME = "ColorMap";

    std::string Map;
    bool UseVideoOptions = false;
    bool UsePlaceholderImages = false;
    std::vector<Area> Areas;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Child("Map", Map);
        b.Child("UseVideoOptions", UseVideoOptions);
        b.Child("UsePlaceholderImages", UsePlaceholderImages);
        b.Repeated("Area", Areas);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
