#pragma once

#include <string>

namespace cueplay::XMLSchema {

// What the player's media stack makes of one video on the content host.
struct VideoFacts {
    enum class Outcome {
        Plays,       // opened and decoded: the duration is known
        Missing,     // the host has no such file
        Unreadable,  // there, but the player cannot open or decode it
    };
    Outcome Result = Outcome::Missing;
    double DurationSeconds = 0.0;
    std::string Problem;   // why it does not play, for messages
    std::string Location;  // the address or file the player would open
};

// Looks a module's videos up where the player streams them from.
class IVideoProbe {
  public:
    virtual ~IVideoProbe() = default;
    // The video that a lesson names `videoName` (already the last path component, trimmed) in the
    // bundle `bundleName`.
    virtual VideoFacts Probe(const std::string& bundleName, const std::string& videoName) = 0;
};

}  // namespace cueplay::XMLSchema
