#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/StepSources.h"
#include "content/schema/IVideoProbe.h"
#include "content/schema/LintProblem.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::app {

// What `verify` knows of a module before it plays it: the downloaded bundle linted as `cueplay
// lint --content-host` lints it, videos and cue points included, what each video is (kept, so the
// runs know how long each plays), and where each step is written.
class ModuleLint {
  public:
    struct Result {
        std::vector<XMLSchema::LintProblem> Problems;
        int DocumentsRead = 0;
        // By video name (the last component of a lesson's video path).
        std::map<std::string, XMLSchema::VideoFacts> Videos;
        std::vector<StepSource> Steps;
        std::string Error;  // why the bundle could not be read at all
    };

    // `world` runs the video probes: it must not be inside a frame.
    static Result Run(engine::World& world, const std::string& bundleFile, const std::string& contentHost,
                      const std::string& bundleName, const std::string& moduleType,
                      const std::string& moduleRegion);
};

}  // namespace cueplay::app
