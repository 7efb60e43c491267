/*
 * Describes one drop target as a plain record read entirely from child elements. Its Explanation
 * is a bare string with no type, unlike the Explanation record, so it cannot be matched by
 * "correct" or "incorrect".
 */
#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// One target region of a drag-and-drop colour map.
struct Area {
    static constexpr std::string_view XML_NAME = "Area";

    std::string Color;
    int32_t CorrectHit = 0;
    int32_t NumCorrect = 0;
    int32_t PlaceholderImage = 0;
    std::string Explanation;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Child("Color", Color);
        b.Child("CorrectHit", CorrectHit);
        b.Child("NumCorrect", NumCorrect);
        b.Child("PlaceholderImage", PlaceholderImage);
        b.Child("Explanation", Explanation);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
