#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/Answerer.h"
#include "app/Hand.h"
#include "app/StepSources.h"
#include "app/VerifyReport.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "playback/InteractiveController.h"

namespace cueplay::app {

// Plays one step of the module on the real controller and writes down what happened. In a
// training run every question is first answered wrong until it has no wrong answer left or it is
// failed for the last time (then what the screen reveals is looked at, and the step is started
// again from the activity list's entry), then right; in a test run every question is answered
// right. What counts is what the activity registers: a wrong answer is refused when it costs an
// attempt, a right one accepted when it completes the question.
class StepPilot {
  public:
    using CueLog = std::vector<playback::InteractiveController::CueReached>;

    struct Setup {
        engine::World& World;
        Hand& Pointer;
        playback::InteractiveController& Controller;
        int Index;  // the step's activity in the module
        const StepSource& Source;
        VerifyReport::Step& Report;
        // The cue points the controller reached in the step's current visit (the autopilot fills it).
        CueLog& CuesSeen;
        // Whether the step's videos all play: a step whose video does not is skipped.
        bool VideosPlay;
        // How many real seconds the step's video lasts at the rate it plays.
        double VideoSeconds;
    };

    explicit StepPilot(const Setup& setup);
    ~StepPilot();
    StepPilot(const StepPilot&) = delete;
    StepPilot& operator=(const StepPilot&) = delete;

    engine::Routine Train();
    engine::Routine Test();

    // Waits until `done` holds, for at most `seconds` of real time; `met` (if given) says whether
    // it did.
    static engine::Routine WaitUntil(std::function<bool()> done, double seconds, bool* met = nullptr);

  private:
    engine::Routine Play(VerifyReport::Run& run, bool test);
    engine::Routine TrainEveryQuestion(VerifyReport::Run& run);
    engine::Routine AnswerEveryQuestion(VerifyReport::Run& run);
    activities::InteractiveActivity* Interactive() const;
    bool OnStep() const;
    void Fail(const VerifyReport::Finding& finding);
    void Fail(int line, const std::string& message) { Fail({_source.File, line, message}); }
    engine::Routine DismissToast();
    engine::Routine Restart();
    engine::Routine Skip();
    engine::Routine Leave();
    engine::Routine OpenQuestion(int q, VerifyReport::Question& out, bool& opened);
    engine::Routine AnswerRight(int q, VerifyReport::Question& out, bool& accepted);
    // Wrong answers until none is left or the question is failed for the last time.
    engine::Routine AnswerWrong(int q, VerifyReport::Question& out, bool& failedOut);
    void TakeTrouble();

    engine::World& _world;
    Hand& _hand;
    engine::Handle<playback::InteractiveController> _controller;
    activities::ActivityBase* _activity;
    int _index;
    const StepSource& _source;
    VerifyReport::Step& _report;
    CueLog& _cuesSeen;
    bool _videosPlay;
    double _videoSeconds;
    std::unique_ptr<Answerer> _answerer;
    bool _aborted = false;
};

}  // namespace cueplay::app
