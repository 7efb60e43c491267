/*
 * Holds the slider settings as plain data. Bind pairs the fields with XML names through the
 * binder, so reading a document is a single pass with no checking or conversion of its own here.
 */
#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// The slider control of a slider step (element Slider): its area, orientation and values.
struct SliderSchema {
    static constexpr std::string_view XML_NAME = "Slider";

    // Kept as the text that was bound; this record does not restrict it to a set of values.
    std::string orientation;
    float startX = 0.0f;
    float startY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    int32_t startSliderValue = 0;
    int32_t correctEndSliderValue = 0;
    int32_t correctAnswerRange = 0;
    bool generateUI = false;
    bool hideImageAtEnd = false;
    bool generateSliderAtCuePoint = false;
    std::string BackgroundImage;
    int SourceLine = 0;

    // The quoted names are what documents must spell, so changing one changes the accepted format.
    // BackgroundImage is bound as a child element, not as an attribute like the settings above it.
    void Bind(xml::Binder& b) {
        b.Attribute("orientation", orientation);
        b.Attribute("startX", startX);
        b.Attribute("startY", startY);
        b.Attribute("width", width);
        b.Attribute("height", height);
        b.Attribute("startSliderValue", startSliderValue);
        b.Attribute("correctEndSliderValue", correctEndSliderValue);
        b.Attribute("correctAnswerRange", correctAnswerRange);
        b.Attribute("generateUI", generateUI);
        b.Attribute("hideImageAtEnd", hideImageAtEnd);
        b.Attribute("generateSliderAtCuePoint", generateSliderAtCuePoint);
        b.Child("BackgroundImage", BackgroundImage);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
