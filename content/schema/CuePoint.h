/*
 * Describes one stopping point of a video, with Name and Time read from child elements and the
 * looping, start and attempts settings read from attributes, so a document must put each in its
 * own form.
 */
#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// Where a step's video stops for interaction. Times in seconds.
struct CuePoint {
    static constexpr std::string_view XML_NAME = "CuePoint";

    std::string Name;
    float Time = 0.0f;
    bool looping = false;
    float loopStart = 0.0f;
    float videoStart = 0.0f;
    float attempts = 0.0f;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Child("Name", Name);
        b.Child("Time", Time);
        b.Attribute("looping", looping);
        b.Attribute("loopStart", loopStart);
        b.Attribute("videoStart", videoStart);
        b.Attribute("attempts", attempts);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
