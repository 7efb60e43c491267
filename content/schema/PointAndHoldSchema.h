#pragma once

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// The point-and-hold record of a drag-and-drop document (element PointAndHold).
struct PointAndHoldSchema {
    static constexpr std::string_view XML_NAME = "PointAndHold";

    int32_t correctIndex = 0;
    int32_t correctRange = 0;
    bool colorizeImages = false;

    void Bind(xml::Binder& b) {
        b.Attribute("correctIndex", correctIndex);
        b.Attribute("correctRange", correctRange);
        b.Attribute("colorizeImages", colorizeImages);
    }
};

}  // namespace cueplay::XMLSchema
