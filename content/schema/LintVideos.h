#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/schema/IVideoProbe.h"
#include "content/schema/LintProblem.h"
#include "content/schema/NodeBase.h"

namespace cueplay::XMLSchema {

// The videos a module names, checked on the content host the way the player plays them: each is
// there, opens and decodes, and every cue point of a step lies within its video, or the step waits
// at a time the video never reaches. Each video is probed once however often it is named.
class LintVideos {
  public:
    LintVideos(IVideoProbe& probe, std::string bundleName)
        : _probe(probe), _bundleName(std::move(bundleName)) {}

    // The video a node names, at `asset`:`line`; `owner` says whose it is ("node 'Intro'").
    void CheckVideo(const std::string& path, const std::string& asset, int line, const std::string& owner);
    // Every video of a step; the cue points against the one video a step with cue points plays.
    void CheckStep(const NodeBase& step, const std::string& asset);
    // The instructions video; `named` false when the lesson leaves it to the default name.
    void CheckInstructions(const std::string& name, bool named, const std::string& asset, int line);

    std::vector<LintProblem> TakeProblems() { return std::move(_problems); }
    int VideosProbed() const { return static_cast<int>(_facts.size()); }

    // The name the player gives the content host for a video path: its last component, trimmed.
    static std::string VideoName(const std::string& path);

  private:
    const VideoFacts* Facts(const std::string& path, const std::string& asset, int line,
                            const std::string& what, LintProblem::Severity missing,
                            const std::string& owner = "");

    IVideoProbe& _probe;
    std::string _bundleName;
    std::map<std::string, VideoFacts> _facts;
    std::vector<LintProblem> _problems;
};

}  // namespace cueplay::XMLSchema
