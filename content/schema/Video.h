#pragma once

#include <string>

#include "platform/xml/Binder.h"

namespace cueplay::XMLSchema {

// One video segment of a step. Only the first Video of a step supplies the flags.
struct Video {
    static constexpr std::string_view XML_NAME = "Video";

    std::string path;
    bool cropVideo = false;
    bool skipVideoStart = false;
    bool skipVideoEnd = false;
    bool enableVideoReplay = false;
    bool showSoundIcon = false;
    int SourceLine = 0;

    void Bind(xml::Binder& b) {
        b.Text(path);
        b.Attribute("cropVideo", cropVideo);
        b.Attribute("skipVideoStart", skipVideoStart);
        b.Attribute("skipVideoEnd", skipVideoEnd);
        b.Attribute("enableVideoReplay", enableVideoReplay);
        b.Attribute("showSoundIcon", showSoundIcon);
        b.SourceLine(SourceLine);
    }
};

}  // namespace cueplay::XMLSchema
