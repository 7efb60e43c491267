/*
 * Carries the settings of the vibrate gate as plain data, filled in one pass by Bind from
 * attributes of a single element.
 */
#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// The point-and-vibrate gate of a point-and-click step (element Vibrate).
struct VibrateNode {
    static constexpr std::string_view XML_NAME = "Vibrate";

    float rate = 0.0f;
    std::string color;
    std::string instructions;
    std::string checkingMessage;
    std::string resultMessage;
    std::string incorrectMessage;

    // Each quoted name is part of the document format; renaming a field alone leaves existing
    // documents readable, renaming the string does not.
    void Bind(xml::Binder& b) {
        b.Attribute("rate", rate);
        b.Attribute("color", color);
        b.Attribute("instructions", instructions);
        b.Attribute("checkingMessage", checkingMessage);
        b.Attribute("resultMessage", resultMessage);
        b.Attribute("incorrectMessage", incorrectMessage);
    }
};

}  // namespace cueplay::XMLSchema
