/*
 * Turns the collected findings of one verify run into text and JSON, and derives the overall
 * verdict from them. PrintSummary writes the readable report, using StepLine for each run of a
 * step and CueText for each cue, while ToJson builds the same story from the small helpers that
 * each turn one struct into a JSON object. Both take the verdict from Passed and FailedSteps, so
 * the two outputs can't disagree. Nothing here changes the report; totals are worked out afresh on
 * each call, so the fields must be filled in before either output is asked for.
 */
#include "app/VerifyReport.h"

#include <map>

namespace cueplay::app {

namespace {

std::string Where(const VerifyReport::Finding& f) {
    return f.Line > 0 ? f.File + ":" + std::to_string(f.Line) : f.File;
}

// These words appear both in the step lines and as the "reveal" value in the JSON, so rewording
// one changes what a reader of the JSON has to match.
const char* RevealName(VerifyReport::Reveal reveal) {
    switch (reveal) {
        case VerifyReport::Reveal::NotChecked:
            return "not checked";
        case VerifyReport::Reveal::NotApplicable:
            return "not applicable";
        case VerifyReport::Reveal::Shown:
            return "shown";
        case VerifyReport::Reveal::Missing:
            return "missing";
    }
    return "";
}

// The checks run from the strongest fact to the weakest: a cue never reached has no position to
// show, and a resting place is preferred over the looping note even when both are set. A cue at
// 12.5 that came to rest at 12.75 reads "cue 12.50 s stopped at 12.75 s (+0.25)".
std::string CueText(const VerifyReport::Cue& cue) {
    std::string text = "cue " + VerifyReport::Seconds2(cue.Time) + " s ";
    if (!cue.Reached)
        return text + "never reached";
    if (cue.StoppedAt) {
        // Before its trigger only when the video ended first.
        const double past = *cue.StoppedAt - cue.Time;
        // Seconds2 already prints the minus of a negative distance, so only the plus has to be
        // added by hand.
        return text + "stopped at " + VerifyReport::Seconds2(*cue.StoppedAt) + " s (" +
               (past < 0 ? "" : "+") + VerifyReport::Seconds2(past) + ")";
    }
    if (cue.Loops)
        return text + "looped at " + VerifyReport::Seconds2(cue.SeenAt) + " s";
    return text + "seen at " + VerifyReport::Seconds2(cue.SeenAt) + " s";
}

nlohmann::ordered_json FindingJson(const VerifyReport::Finding& f) {
    return {{"file", f.File}, {"line", f.Line}, {"message", f.Message}};
}

// An entry carries either "seconds" or "error", chosen by Plays, so a length of 0 from a video
// that failed is not passed off as a measured one.
nlohmann::ordered_json VideoJson(const VerifyReport::Video& v) {
    nlohmann::ordered_json j = {{"path", v.Path}, {"url", v.URL}, {"plays", v.Plays}};
    if (v.Plays)
        j["seconds"] = v.Seconds;
    else
        j["error"] = v.Error;
    return j;
}

nlohmann::ordered_json RunJson(const VerifyReport::Run& run) {
    nlohmann::ordered_json questions = nlohmann::ordered_json::array();
    for (const VerifyReport::Question& q : run.Questions) {
        nlohmann::ordered_json j = {{"index", q.Index}};
        // Without a cue point the "cue" key is left out altogether rather than written as null.
        if (q.CuePoint) {
            const VerifyReport::Cue& c = *q.CuePoint;
            nlohmann::ordered_json cue = {{"name", c.Name},
                                          {"time", c.Time},
                                          {"looping", c.Loops},
                                          {"reached", c.Reached},
                                          {"seenAt", c.SeenAt}};
            // Both keys depend on the video having come to rest. "pastCue" is the signed distance
            // from the trigger, unrounded, and is negative when the video stopped before it.
            if (c.StoppedAt) {
                cue["stoppedAt"] = *c.StoppedAt;
                cue["pastCue"] = *c.StoppedAt - c.Time;
            }
            j["cue"] = cue;
        }
        j["opened"] = q.Opened;
        j["rightAccepted"] = q.RightAccepted;
        j["rightAnswer"] = q.RightAnswer;
        j["wrongGiven"] = q.WrongGiven;
        j["wrongRefused"] = q.WrongRefused;
        // The notes and the wrong answer are written only when there is text, so a reader of the
        // JSON must treat these keys as optional; the counts and flags above are written for every
        // question.
        if (!q.WrongAnswer.empty())
            j["wrongAnswer"] = q.WrongAnswer;
        if (!q.WrongNote.empty())
            j["wrongNote"] = q.WrongNote;
        j["reveal"] = RevealName(q.RevealState);
        if (!q.RevealNote.empty())
            j["revealNote"] = q.RevealNote;
        questions.push_back(std::move(j));
    }
    return {{"played", run.Played},
            {"completed", run.Completed},
            {"seconds", run.Seconds},
            {"passes", run.Passes},
            {"questions", questions}};
}

}  // namespace

// Two decimals, rounded by printf: 12.346 gives "12.35". snprintf never writes past the buffer, so
// an enormous value would be cut short instead of overrunning it.
std::string VerifyReport::Seconds2(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", seconds);
    return text;
}

// Looks at findings only. The test's score and TestPassed are not consulted, so a test result
// affects the verdict only through a finding recorded in Failures or in a step. Warnings don't
// count.
bool VerifyReport::Passed() const {
    return Failures.empty() && FailedSteps() == 0;
}

// Counts steps, not findings: a step with three failures adds 1.
int VerifyReport::FailedSteps() const {
    int failed = 0;
    for (const Step& step : Steps)
        failed += step.Passed() ? 0 : 1;
    return failed;
}

// Keyed by URL so that a video shared by several steps counts once: an instructions video of 30 s
// and one of 40 s used by two steps make 70, not 110. For a repeated URL the last entry read sets
// the length, and steps are read after the module's own videos.
double VerifyReport::VideoSeconds() const {
    std::map<std::string, double> lengths;
    for (const Video& v : ModuleVideos)
        lengths[v.URL] = v.Seconds;
    for (const Step& step : Steps)
        for (const Video& v : step.Videos)
            lengths[v.URL] = v.Seconds;
    double total = 0;
    for (const auto& [url, seconds] : lengths)
        total += seconds;
    return total;
}

std::string VerifyReport::StepLine(const Step& step, const Run& run, bool test) {
    std::string line;
    // Puts the comma before every part but the first, so callers needn't know whether anything was
    // added yet.
    auto add = [&](const std::string& part) { line += (line.empty() ? "" : ", ") + part; };
    if (!run.Played)
        return "not played";
    if (run.Questions.empty()) {
        add("played to its end");
    }
    for (const Question& q : run.Questions) {
        // Questions are numbered only when there are several to tell apart; the number is the
        // question's own Index, not its place in the list.
        std::string prefix = run.Questions.size() > 1 ? "q" + std::to_string(q.Index) + ": " : "";
        // With a cue point present this case is skipped even if the question never opened, because
        // the cue's text tells how far the video got.
        if (!q.Opened && !q.CuePoint) {
            add(prefix + "not reached");
            continue;
        }
        if (q.CuePoint)
            add(prefix + CueText(*q.CuePoint));
        else
            add(prefix + "no cue point to watch");
        if (!q.Opened) {
            add("never opened");
            continue;
        }
        add("opened");
        // Wrong answers and the reveal belong to the training run, so a test line goes straight
        // from "opened" to whether the right answer was accepted.
        if (!test) {
            if (q.WrongGiven > 0)
                add("wrong refused " + std::to_string(q.WrongRefused) + "/" + std::to_string(q.WrongGiven));
            else
                add("no wrong answer to give");
            if (q.RevealState != Reveal::NotChecked)
                add(std::string("reveal ") + RevealName(q.RevealState));
        }
        add(q.RightAccepted ? "right accepted" : "right not accepted");
    }
    // The rate is mentioned only when it isn't exactly 1. The cut to four characters keeps "1.50"
    // whole and shortens "10.00" to "10.0".
    std::string rate = step.Rate != 1.0 ? " at " + Seconds2(step.Rate).substr(0, 4) + "x" : "";
    return line + "; " + Seconds2(run.Seconds) + " s" + rate;
}

void VerifyReport::PrintSummary(std::FILE* out) const {
    std::fprintf(out, "\nSteps:\n");
    for (const Step& step : Steps) {
        std::fprintf(out, "  %s %2d %s (%s)\n", step.Passed() ? "pass" : "FAIL", step.Index,
                     step.Name.c_str(), step.Class.c_str());
        std::fprintf(out, "          training: %s\n", StepLine(step, step.Training, false).c_str());
        std::fprintf(out, "          test:     %s\n", StepLine(step, step.Test, true).c_str());
    }
    // Gathered before printing because the closing line needs the total. A null step marks a
    // finding of the module as a whole. The pointers refer to elements of this report's own
    // vectors, which stay unchanged during this const method.
    std::vector<std::pair<const Step*, const Finding*>> failures;
    for (const Finding& f : Failures)
        failures.push_back({nullptr, &f});
    for (const Step& step : Steps)
        for (const Finding& f : step.Failures)
            failures.push_back({&step, &f});
    // Warnings are printed ahead of the errors, so the errors end up nearer the result at the
    // bottom. They are left out of the problem count.
    for (const Finding& f : Warnings)
        std::fprintf(out, "%s: warning: %s\n", Where(f).c_str(), f.Message.c_str());
    for (const Step& step : Steps)
        for (const Finding& f : step.Warnings)
            std::fprintf(out, "%s: warning: step %d '%s': %s\n", Where(f).c_str(), step.Index,
                         step.Name.c_str(), f.Message.c_str());
    if (!failures.empty())
        std::fprintf(out, "\n");
    for (const auto& [step, f] : failures) {
        if (step)
            std::fprintf(out, "%s: error: step %d '%s': %s\n", Where(*f).c_str(), step->Index,
                         step->Name.c_str(), f->Message.c_str());
        else
            std::fprintf(out, "%s: error: %s\n", Where(*f).c_str(), f->Message.c_str());
    }
    if (TestFinished)
        std::fprintf(out, "\nTest score: %d (%d of %d right), %s\n", TestScore, TestRight, TestQuestions,
                     TestPassed ? "passed" : "failed");
    else
        std::fprintf(out, "\nTest score: none (the test run did not finish)\n");
    int failed = FailedSteps();
    const std::string& name = DisplayName.empty() ? BundleName : DisplayName;
    // Three endings: passed, failed with no steps at all, and failed with steps. In the last, the
    // step count can be 0 while problems are reported, when the only failures are the module's
    // own.
    if (Passed())
        std::fprintf(
            out, "verify: every step of '%s' can be answered (%zu steps) - verified in %s s, videos %s s\n",
            name.c_str(), Steps.size(), Seconds2(Seconds).c_str(), Seconds2(VideoSeconds()).c_str());
    else if (Steps.empty())
        std::fprintf(out, "verify: '%s' FAILED: no step could be played, %zu problem%s - verified in %s s\n",
                     name.c_str(), failures.size(), failures.size() == 1 ? "" : "s",
                     Seconds2(Seconds).c_str());
    else
        std::fprintf(out, "verify: '%s' FAILED: %d of %zu steps fail, %zu problem%s - verified in %s s\n",
                     name.c_str(), failed, Steps.size(), failures.size(), failures.size() == 1 ? "" : "s",
                     Seconds2(Seconds).c_str());
}

// ordered_json keeps keys in the order they are added, so the output follows the order written
// here. Some keys differ from their fields: "type" is Kind, "activity" is Class and "playbackRate"
// is Rate.
nlohmann::ordered_json VerifyReport::ToJson() const {
    nlohmann::ordered_json steps = nlohmann::ordered_json::array();
    for (const Step& step : Steps) {
        nlohmann::ordered_json videos = nlohmann::ordered_json::array();
        for (const Video& v : step.Videos)
            videos.push_back(VideoJson(v));
        nlohmann::ordered_json failures = nlohmann::ordered_json::array();
        for (const Finding& f : step.Failures)
            failures.push_back(FindingJson(f));
        nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
        for (const Finding& f : step.Warnings)
            warnings.push_back(FindingJson(f));
        steps.push_back({{"index", step.Index},
                         {"name", step.Name},
                         {"type", step.Kind},
                         {"activity", step.Class},
                         {"file", step.File},
                         {"line", step.Line},
                         {"passed", step.Passed()},
                         {"playbackRate", step.Rate},
                         {"videos", videos},
                         {"training", RunJson(step.Training)},
                         {"test", RunJson(step.Test)},
                         {"failures", failures},
                         {"warnings", warnings}});
    }
    nlohmann::ordered_json failures = nlohmann::ordered_json::array();
    for (const Finding& f : Failures)
        failures.push_back(FindingJson(f));
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const Finding& f : Warnings)
        warnings.push_back(FindingJson(f));
    nlohmann::ordered_json moduleVideos = nlohmann::ordered_json::array();
    for (const Video& v : ModuleVideos)
        moduleVideos.push_back(VideoJson(v));
    nlohmann::ordered_json test = {{"finished", TestFinished}};
    // Score fields are written only for a finished test; otherwise their initial zeros would look
    // like a real result.
    if (TestFinished) {
        test["score"] = TestScore;
        test["right"] = TestRight;
        test["questions"] = TestQuestions;
        test["passed"] = TestPassed;
    }
    return {{"module",
             {{"bundleName", BundleName},
              {"displayName", DisplayName},
              {"type", ModuleType},
              {"region", ModuleRegion}}},
            {"contentHost", ContentHost},
            {"passed", Passed()},
            {"failedSteps", FailedSteps()},
            {"seconds", Seconds},
            {"videoSeconds", VideoSeconds()},
            {"lint", {{"documents", DocumentsRead}, {"errors", LintErrors}, {"warnings", LintWarnings}}},
            {"moduleVideos", moduleVideos},
            {"steps", steps},
            {"test", test},
            {"failures", failures},
            {"warnings", warnings}};
}

}  // namespace cueplay::app
