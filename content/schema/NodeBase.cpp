/*
 * Renders a step's media paths and cue points as text, with numbers in a compact form that does
 * not depend on the locale.
 */
#include "content/schema/NodeBase.h"

#include <charconv>

namespace cueplay::XMLSchema {

std::string FormatReal(float value) {
    // The shortest form of a float fits easily in 32 characters; no terminator is written, hence
    // the explicit end.
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string NodeBase::ToString() const {
    std::string text = "Videos: ";
    for (const Video& v : Videos)
        text += "\n" + v.path;
    text += "\nImages: ";
    for (const Image& i : Images)
        text += "\n" + i.path;
    text += "\nHitImages: ";
    for (const Image& i : HitImages)
        text += "\n" + i.path;
    text += "\nCuePoints: ";
    for (const CuePoint& c : CuePoints)
        text += "\n" + c.Name + " " + FormatReal(c.Time);
    return text;
}

}  // namespace cueplay::XMLSchema
