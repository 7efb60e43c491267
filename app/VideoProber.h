#pragma once

#include <string>

#include "content/schema/IVideoProbe.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// Looks a module's videos up on a content host with the player's own media stack: the address is
// formed as the player forms it, and libmpv opens the video and decodes its first picture, which
// also gives the duration. A host is a folder, a file:// address or an http(s):// site; on a site a
// HEAD request first tells a missing video from one that does not play.
class VideoProber : public XMLSchema::IVideoProbe {
  public:
    // `host` as given on the command line; `world` runs the player and the requests.
    VideoProber(engine::World& world, std::string host);

    XMLSchema::VideoFacts Probe(const std::string& bundleName, const std::string& videoName) override;

    // The address of a video below the host, as the player's content loader forms it.
    std::string Location(const std::string& bundleName, const std::string& videoName) const;

    static constexpr double TIMEOUT_SECONDS = 30.0;

  private:
    bool IsSite() const;

    engine::World& _world;
    std::string _host;  // ends in "/" for an address; a plain folder otherwise
};

}  // namespace cueplay::app
