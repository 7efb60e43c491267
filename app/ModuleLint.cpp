/*
 * Lints a downloaded bundle and gathers what is known of its videos and steps. Run opens the
 * bundle, has the linter check it with a probe that also records each video's facts in the result,
 * then reads the step sources from the same opened bundle.
 */
#include "app/ModuleLint.h"

#include <memory>

#include "app/VideoProber.h"
#include "content/schema/BundleContentSource.h"
#include "content/schema/LessonLinter.h"

namespace cueplay::app {

namespace {

// The player's own probe, and what it found of each video.
class RecordingProbe : public XMLSchema::IVideoProbe {
  public:
    RecordingProbe(engine::World& world, std::string host, std::map<std::string, XMLSchema::VideoFacts>& into)
        : _prober(world, std::move(host)), _into(into) {}

    // Hands the prober's facts on unchanged and keeps a copy. The key is the video name alone, so
    // probing the same name again replaces the earlier entry.
    XMLSchema::VideoFacts Probe(const std::string& bundleName, const std::string& videoName) override {
        XMLSchema::VideoFacts facts = _prober.Probe(bundleName, videoName);
        _into[videoName] = facts;
        return facts;
    }

  private:
    VideoProber _prober;
    std::map<std::string, XMLSchema::VideoFacts>& _into;
};

}  // namespace

ModuleLint::Result ModuleLint::Run(engine::World& world, const std::string& bundleFile,
                                   const std::string& contentHost, const std::string& bundleName,
                                   const std::string& moduleType, const std::string& moduleRegion) {
    Result result;
    std::unique_ptr<XMLSchema::BundleContentSource> source = XMLSchema::BundleContentSource::Open(bundleFile);
    if (!source) {
        result.Error = "the downloaded bundle cannot be opened to lint";
        return result;
    }
    XMLSchema::LessonLinter linter(*source, moduleType, moduleRegion);
    linter.SetBundleName(bundleName);
    // The probe holds a reference to result.Videos and the linter a pointer to the probe, so both
    // must stay alive until linter.Run() returns.
    RecordingProbe probe(world, contentHost, result.Videos);
    linter.SetVideoProbe(&probe);
    result.Problems = linter.Run();
    result.DocumentsRead = linter.DocumentsRead();
    result.Steps = StepSources::Read(*source, moduleType, moduleRegion, result.Error);
    return result;
}

}  // namespace cueplay::app
