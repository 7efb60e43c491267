/*
 * Probes the videos a lesson names and holds a step's cue points against the measured duration.
 * The three checks all go through Facts, which reduces a path to its name, probes that name on
 * first use, and records a problem and returns null unless the video plays. Problems from all
 * checks gather in one list until they are taken.
 */
#include "content/schema/LintVideos.h"

#include "content/schema/XMLUtils.h"

namespace cueplay::XMLSchema {

namespace {

std::string Seconds(double s) {
    return FormatReal(static_cast<float>(s)) + " s";
}

}  // namespace

std::string LintVideos::VideoName(const std::string& path) {
    // "clips/ intro.mp4 " becomes "intro.mp4". A path that is blank or ends in a slash gives an
    // empty name, which Facts reports as an error.
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t first = name.find_first_not_of(" \t\r\n");
    size_t last = name.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
}

const VideoFacts* LintVideos::Facts(const std::string& path, const std::string& asset, int line,
                                    const std::string& what, LintProblem::Severity missing,
                                    const std::string& owner) {
    std::string name = VideoName(path);
    if (name.empty()) {
        _problems.push_back({LintProblem::Severity::Error, asset, line, what + " names no video"});
        return nullptr;
    }
    // Paths with the same last component share one probe. A failed outcome is kept as well, yet
    // each place that names the video gets its own problem. Map entries do not move, so returned
    // pointers survive later probes.
    auto it = _facts.find(name);
    if (it == _facts.end())
        it = _facts.emplace(name, _probe.Probe(_bundleName, name)).first;
    const VideoFacts& facts = it->second;
    if (facts.Result == VideoFacts::Outcome::Plays)
        return &facts;
    std::string message =
        what + " " + LintProblem::Quote(path) + owner +
        (facts.Result == VideoFacts::Outcome::Missing ? " is not on the content host" : " does not play");
    message += " (" + facts.Location + (facts.Problem.empty() ? "" : ": " + facts.Problem) + ")";
    // The caller's severity applies only to a video that is not there; one that is there but does
    // not play is an error regardless.
    _problems.push_back(
        {facts.Result == VideoFacts::Outcome::Missing ? missing : LintProblem::Severity::Error, asset, line,
         message});
    return nullptr;
}

void LintVideos::CheckVideo(const std::string& path, const std::string& asset, int line,
                            const std::string& owner) {
    Facts(path, asset, line, "video", LintProblem::Severity::Error, owner.empty() ? "" : " of " + owner);
}

void LintVideos::CheckStep(const NodeBase& step, const std::string& asset) {
    // All videos are probed before the early return below, so a row of choices is checked although
    // its cue points are not. Entries match Videos by position, null for a video that does not
    // play.
    std::vector<const VideoFacts*> facts;
    for (const Video& video : step.Videos)
        facts.push_back(Facts(video.path, asset, video.SourceLine, "video", LintProblem::Severity::Error));
    // Cue points are watched only on a step that plays one video; a row of video choices has none.
    if (step.Videos.size() != 1 || !facts.front())
        return;
    const double duration = facts.front()->DurationSeconds;
    const std::string of =
        " the " + Seconds(duration) + " video " + LintProblem::Quote(step.Videos.front().path);
    for (size_t i = 0; i < step.CuePoints.size(); ++i) {
        const CuePoint& cue = step.CuePoints[i];
        const std::string which = "cue point " + LintProblem::Quote(cue.Name);
        // The exact end is allowed: in a 12 s video a cue at 12 passes and one at 12.5 is an
        // error.
        if (cue.Time > duration)
            _problems.push_back({LintProblem::Severity::Error, asset, cue.SourceLine,
                                 which + " at " + Seconds(cue.Time) + " lies outside" + of +
                                     ", so the step waits for a time the video never reaches"});
        else if (cue.Time < 0)
            _problems.push_back({LintProblem::Severity::Warning, asset, cue.SourceLine,
                                 which + " at " + Seconds(cue.Time) + " lies before the start of" + of +
                                     ": the step is at it as soon as the video plays"});
        // Independent of the test above, so one cue point can yield several problems.
        if (cue.looping && (cue.loopStart < 0 || cue.loopStart > duration))
            _problems.push_back({LintProblem::Severity::Error, asset, cue.SourceLine,
                                 which + " loops from " + Seconds(cue.loopStart) + ", outside" + of});
        // Only the first cue point's video start is checked.
        if (i == 0 && (cue.videoStart < 0 || cue.videoStart > duration))
            _problems.push_back(
                {LintProblem::Severity::Error, asset, cue.SourceLine,
                 which + " starts the video at " + Seconds(cue.videoStart) + ", outside" + of});
    }
}

void LintVideos::CheckInstructions(const std::string& name, bool named, const std::string& asset, int line) {
    // Without a name of its own the instructions mode plays "instructions", which a deployment
    // that switches the mode off never asks for.
    Facts(name, asset, line, "instructions video",
          named ? LintProblem::Severity::Error : LintProblem::Severity::Warning,
          named ? "" : " (the name used when the lesson gives none)");
}

}  // namespace cueplay::XMLSchema
