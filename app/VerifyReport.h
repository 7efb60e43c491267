#pragma once

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace cueplay::app {

// What `cueplay verify` found about one module: the lint of its documents and videos, and, for
// every step, what the autopilot saw while it played the step in a training run (wrong answers
// first, then right ones) and in a test run (right answers), with the test's score. A step passes
// when nothing in it failed; the module passes when every step does and the test scores 100.
struct VerifyReport {
    // Something wrong, at a place of the module's documents (line 0: the document as a whole).
    struct Finding {
        std::string File;
        int Line = 0;
        std::string Message;
    };

    struct Video {
        std::string Path;  // as the lesson names it
        std::string URL;
        bool Plays = false;
        double Seconds = 0;  // its length, once it played
        std::string Error;
    };

    // One cue point, as the video met it in one run.
    struct Cue {
        std::string Name;
        float Time = 0;
        bool Loops = false;
        bool Reached = false;
        float SeenAt = 0;                // where the video stood when the controller saw the cue
        std::optional<float> StoppedAt;  // where it came to rest (a cue that stops the video)
    };

    enum class Reveal { NotChecked, NotApplicable, Shown, Missing };

    struct Question {
        int Index = 0;
        std::optional<Cue> CuePoint;  // none: the step has no single video to watch
        bool Opened = false;
        bool RightAccepted = false;
        std::string RightAnswer;  // how it was given
        int WrongGiven = 0;
        int WrongRefused = 0;
        std::string WrongAnswer;
        std::string WrongNote;  // why fewer wrong answers were given than attempts allowed
        Reveal RevealState = Reveal::NotChecked;
        std::string RevealNote;
    };

    struct Run {
        bool Played = false;
        bool Completed = false;  // the step ended with every question answered right
        double Seconds = 0;      // wall-clock time the step took, every pass of it
        int Passes = 0;
        std::vector<Question> Questions;
    };

    struct Step {
        int Index = 0;  // in the module, from 0
        std::string Name;
        std::string Kind;   // the node's type
        std::string Class;  // what the player built for it
        std::string File;   // the step's own document
        int Line = 0;
        double Rate = 1.0;  // how fast its video played
        std::vector<Video> Videos;
        Run Training;
        Run Test;
        std::vector<Finding> Failures;
        std::vector<Finding> Warnings;
        bool Passed() const { return Failures.empty(); }
    };

    std::string ContentHost;
    std::string BundleName;
    std::string DisplayName;
    std::string ModuleType;
    std::string ModuleRegion;
    int DocumentsRead = 0;
    int LintErrors = 0;
    int LintWarnings = 0;
    std::vector<Video> ModuleVideos;  // the instructions video
    std::vector<Step> Steps;
    std::vector<Finding> Failures;  // of the module as a whole
    std::vector<Finding> Warnings;
    bool TestFinished = false;
    int TestScore = 0;
    int TestRight = 0;
    int TestQuestions = 0;
    bool TestPassed = false;
    double Seconds = 0;

    bool Passed() const;
    int FailedSteps() const;
    // The length of every video the module plays, counted once each.
    double VideoSeconds() const;

    // One line per step with what was seen, every failure as FILE:LINE: error: ..., and the result.
    void PrintSummary(std::FILE* out) const;
    // A step's line as the progress shows it once the step is done in a run.
    static std::string StepLine(const Step& step, const Run& run, bool test);
    nlohmann::ordered_json ToJson() const;

    static std::string Seconds2(double seconds);
};

}  // namespace cueplay::app
