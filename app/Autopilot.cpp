/*
 * Drives the player through a training run and a test run of one module and gathers the outcome in
 * a single report. VerifyRoutine has Prepare fill the report from lint and the built module, then
 * for each run presses its start button and follows the steps in order, giving each to a
 * StepPilot. Report, lint and module steps are matched by index alone, so their order must agree.
 * A log sink and a cue subscription collect what happens during play. Finish comes last, even if
 * no run took place, and asks the world to quit.
 */
#include "app/Autopilot.h"

#include <map>

#include "activities/InteractiveActivity.h"
#include "app/Answerer.h"
#include "app/PlaybackPace.h"
#include "app/ScreenObjects.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "content/schema/LintVideos.h"
#include "content/schema/NodeBase.h"
#include "content/schema/XMLUtils.h"
#include "core/AppController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "playback/shell/ActivityUI.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "video/StreamVideoController.h"

namespace cueplay::app {

namespace {

// Real seconds a run's screen may take to come up.
constexpr double SCREEN_PATIENCE = 60.0;

}  // namespace

void Autopilot::OnFirstFrame() {
    _hand = std::make_unique<Hand>(GetWorld());
    // What the player logs as an error while a step plays is worth the author's eye.
    _logSink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        // Run sets _currentStep only around a pilot's work, so an error logged between steps
        // belongs to no step and is passed over.
        if (level != engine::LogLevel::Error || _currentStep < 0 ||
            static_cast<size_t>(_currentStep) >= _report.Steps.size())
            return;
        VerifyReport::Step& step = _report.Steps[static_cast<size_t>(_currentStep)];
        std::string message = "the player logs: " + std::string(text);
        // A message is kept once per step however often it is logged. Both runs write to the same
        // step record, so a repeat in the test run is dropped too.
        for (const VerifyReport::Finding& f : step.Warnings)
            if (f.Message == message)
                return;
        step.Warnings.push_back({step.File, 0, message});
    });
    StartRoutine(VerifyRoutine());
}

// The sink and the cue callback both capture this, so they must be taken off before the object
// goes away. The controller may have gone first, hence the handle is asked for it.
void Autopilot::OnDestroyed() {
    if (_logSink)
        engine::Log::RemoveSink(_logSink);
    _logSink = 0;
    if (playback::InteractiveController* watched = _watched.Get())
        watched->OnCueReached.Unsubscribe(_cueSubscription);
}

void Autopilot::Say(const std::string& line) const {
    if (!_options.Progress)
        return;
    std::fprintf(_options.Progress, "%s\n", line.c_str());
    // Flushing after each line shows progress during a run even when the stream is a file or a
    // pipe, which would otherwise be buffered.
    std::fflush(_options.Progress);
}

engine::Routine Autopilot::VerifyRoutine() {
    _report.ContentHost = _options.ContentHost;
    _report.BundleName = _options.BundleName;
    _report.ModuleType = _options.ModuleType;
    _report.ModuleRegion = _options.ModuleRegion;
    if (Prepare()) {
        bool started = false;
        Say("Training run: every question answered wrong first, then right");
        co_await StartRun("TrainingButton", started);
        if (started)
            co_await Run(false);
        Say("Test run: every question answered right");
        // The test run is attempted even if the training run did not start. Each of the two
        // reports its own failure to start.
        co_await StartRun("TestingButton", started);
        if (started)
            co_await Run(true);
    }
    Finish();
}

// False means that no run is attempted, and the reason has then already been added to the report's
// failures.
bool Autopilot::Prepare() {
    if (!_moduleStarted) {
        // Nothing of the module was read: the problem is put down to the bundle asked for.
        _report.Failures.push_back(
            {_options.BundleName, 0, "the module could not be started: " + _startFailure});
        return false;
    }
    const auto& module = core::AppController::Instance().GetModule();
    if (!module) {
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0, "the module could not be built"});
        return false;
    }
    _report.DisplayName = module->Name();
    // Must come before TakeLint, which files each problem under the step record at its index.
    // Without the records, every problem would land on the module.
    DescribeSteps();
    TakeLint();
    Say("Lint: " + std::to_string(_report.DocumentsRead) + " documents read, " +
        std::to_string(_report.LintErrors) + " errors, " + std::to_string(_report.LintWarnings) +
        " warnings; " + std::to_string(_lint.Videos.size()) + " videos, " +
        VerifyReport::Seconds2(_report.VideoSeconds()) + " s in all");
    // DescribeSteps adds no step at all when lint and module disagree on the count, so for a
    // module with activities this comparison then fails.
    return _report.Steps.size() == module->Activities.size();
}

void Autopilot::TakeLint() {
    _report.DocumentsRead = _lint.DocumentsRead;
    if (!_lint.Error.empty())
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0, _lint.Error});
    // Each problem goes to the step whose documents it is in, the rest to the module.
    auto stepOf = [this](const XMLSchema::LintProblem& p) -> int {
        // Both sizes bound the search because the report has no steps when DescribeSteps gave up;
        // each problem then gets -1 and goes to the module.
        for (size_t i = 0; i < _lint.Steps.size() && i < _report.Steps.size(); ++i) {
            const StepSource& s = _lint.Steps[i];
            if ((p.Asset == StepSources::LESSON_ASSET && p.Line == s.NodeLine && p.Line > 0) ||
                (p.Asset != StepSources::LESSON_ASSET && (p.Asset == s.File || p.Asset == s.IndexFile)))
                return static_cast<int>(i);
        }
        return -1;
    };
    for (const XMLSchema::LintProblem& p : _lint.Problems) {
        const bool isError = p.Level == XMLSchema::LintProblem::Severity::Error;
        (isError ? _report.LintErrors : _report.LintWarnings)++;
        VerifyReport::Finding finding{p.Asset, p.Line, "lint: " + p.Message};
        int step = stepOf(p);
        if (step >= 0) {
            VerifyReport::Step& s = _report.Steps[static_cast<size_t>(step)];
            (isError ? s.Failures : s.Warnings).push_back(std::move(finding));
        } else {
            (isError ? _report.Failures : _report.Warnings).push_back(std::move(finding));
        }
    }
    // The instructions video, played from the start screen rather than by a step.
    if (loading::ModuleLoader* loader = loading::ModuleLoader::Instance(); loader && loader->AllSteps()) {
        // A name that comes out empty is looked up as "instructions". The video enters the report
        // only if lint has facts about it.
        std::string name = XMLSchema::LintVideos::VideoName(loader->AllSteps()->InstructionalVideo);
        if (auto it = _lint.Videos.find(name.empty() ? "instructions" : name); it != _lint.Videos.end()) {
            VerifyReport::Video video;
            video.Path = it->first;
            video.URL = it->second.Location;
            video.Plays = it->second.Result == XMLSchema::VideoFacts::Outcome::Plays;
            video.Seconds = it->second.DurationSeconds;
            video.Error = it->second.Problem;
            _report.ModuleVideos.push_back(std::move(video));
        }
    }
}

void Autopilot::DescribeSteps() {
    const auto& module = core::AppController::Instance().GetModule();
    // Index i has to mean the same step on both sides. If lint lists 5 steps and the player built
    // 4, pairing them could describe a step by another's documents, so none is described.
    if (_lint.Steps.size() != module->Activities.size()) {
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0,
                                    "the lesson names " + std::to_string(_lint.Steps.size()) +
                                        " steps but the player built " +
                                        std::to_string(module->Activities.size())});
        return;
    }
    for (size_t i = 0; i < module->Activities.size(); ++i) {
        const activities::ActivityBase& activity = *module->Activities[i];
        const StepSource& source = _lint.Steps[i];
        VerifyReport::Step step;
        step.Index = static_cast<int>(i);
        step.Name = activity.Name;
        step.Kind = source.NodeType;
        step.Class = Answerer::ClassOf(activity);
        step.File = source.File;
        step.Line = source.Line;
        const XMLSchema::NodeBase* schema = Answerer::SchemaOf(activity);
        if (activity.VideoPaths) {
            for (size_t k = 0; k < activity.VideoPaths->size(); ++k) {
                VerifyReport::Video video;
                video.URL = (*activity.VideoPaths)[k];
                // A plain video has no schema, and a schema may list fewer videos than the
                // activity plays; in both cases the node's own path is used.
                video.Path = schema && k < schema->Videos.size() ? schema->Videos[k].path : source.NodePath;
                // A video lint did not look at (it never came to it) is played and seen.
                video.Plays = true;
                auto facts = _lint.Videos.find(XMLSchema::LintVideos::VideoName(video.Path));
                if (facts != _lint.Videos.end()) {
                    video.Plays = facts->second.Result == XMLSchema::VideoFacts::Outcome::Plays;
                    video.Seconds = facts->second.DurationSeconds;
                    video.Error = facts->second.Problem;
                }
                step.Videos.push_back(std::move(video));
            }
        }
        // The rate is worked out once from the cue points, and Run uses it as the clock's scale in
        // both runs. A step without questions gets the rate for an empty list.
        if (auto* interactive = dynamic_cast<const activities::InteractiveActivity*>(&activity))
            step.Rate = PlaybackPace::SafeRate(interactive->CuePoints);
        else
            step.Rate = PlaybackPace::SafeRate({});
        _report.Steps.push_back(std::move(step));
    }
}

// Looked up at each call rather than kept, and null while there is no ActivityUI, so code that
// polls it must test the result every time.
playback::InteractiveController* Autopilot::Controller() {
    playback::ActivityUI* ui = playback::ActivityUI::Instance();
    return ui ? ui->GetObject()->GetComponent<playback::InteractiveController>() : nullptr;
}

// Keeps a single subscription alive. Calling it again for the same controller does nothing, so a
// cue is not recorded twice; for a new one, the old subscription is ended first, because
// _cueSubscription has room for one id and would lose it.
void Autopilot::Watch(playback::InteractiveController& controller) {
    if (_watched.Get() == &controller)
        return;
    if (playback::InteractiveController* old = _watched.Get())
        old->OnCueReached.Unsubscribe(_cueSubscription);
    _watched = &controller;
    _cueSubscription = controller.OnCueReached.Subscribe(
        [this](playback::InteractiveController&, const playback::InteractiveController::CueReached& cue) {
            _cuesSeen.push_back(cue);
        });
}

engine::Routine Autopilot::StartRun(const char* button, bool& started) {
    // The caller passes the same flag for both runs. Left true by the training run, it would skip
    // the loop below and the test button would not be pressed.
    started = false;
    auto runStarted = [this] {
        playback::InteractiveController* c = Controller();
        return c && c->CurrentActivity();
    };
    // As a learner does: waits for the button, looks a moment, presses it, and presses it again
    // if nothing came of it.
    auto pressPoint = [&]() -> std::optional<engine::Vec2> {
        engine::Object* o =
            ScreenObjects::FindActive(GetWorld(), [&](engine::Object& x) { return x.Name() == button; });
        return o ? ScreenObjects::PressPoint(*o) : std::nullopt;
    };
    // Each try allows 60 s for the button to become pressable, half a second to settle and 10 s
    // (60 / 6) for the run to begin, so three tries take about 211 s at worst. A wait that runs
    // out is no failure by itself; the checks after it decide.
    for (int tries = 0; tries < 3 && !started; ++tries) {
        co_await StepPilot::WaitUntil([&] { return pressPoint().has_value(); }, SCREEN_PATIENCE);
        // The screen settles (its layout moves the buttons) before the press, which goes where
        // the button is then.
        co_await engine::WaitSecondsRealtime{0.5};
        std::optional<engine::Vec2> at = pressPoint();
        if (!at)
            continue;
        co_await _hand->Click(*at);
        co_await StepPilot::WaitUntil(runStarted, SCREEN_PATIENCE / 6);
        started = runStarted();
    }
    if (!started)
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0,
                                    std::string("the start screen's ") + button + " did not start its run"});
}

engine::Routine Autopilot::Run(bool test) {
    const auto module = core::AppController::Instance().GetModule();
    const int count = static_cast<int>(_report.Steps.size());
    for (int i = 0; i < count; ++i) {
        VerifyReport::Step& step = _report.Steps[static_cast<size_t>(i)];
        const activities::ActivityBase* activity = module->Activities[static_cast<size_t>(i)].get();
        co_await StepPilot::WaitUntil(
            [&] {
                playback::InteractiveController* c = Controller();
                // The test is >= so that a player already past this step ends the wait at once.
                // With the player at 3 and i at 2, the check below notes step 2 as not reached,
                // and the loop catches up at 3 instead of waiting out the 60 s.
                return c && c->ActivityIndex() >= i && c->CurrentActivity();
            },
            SCREEN_PATIENCE);
        playback::InteractiveController* controller = Controller();
        // The activity pointer is compared as well as the index, so the step's findings are sure
        // to concern the activity described in the report.
        if (!controller || controller->ActivityIndex() != i || controller->CurrentActivity() != activity) {
            step.Failures.push_back(
                {step.File, step.Line,
                 std::string("the ") + (test ? "test" : "training") + " run never came to this step"});
            continue;
        }
        Watch(*controller);
        // Cues left over from the step before must not count for this one.
        _cuesSeen.clear();
        // Everything runs faster by the step's rate: the game clock with the pauses, toasts and
        // holds timed by it, and the videos, which follow the clock.
        engine::Time::SetTimeScale(static_cast<float>(step.Rate));
        bool videosPlay = true;
        double seconds = 0;
        // One video that cannot play makes videosPlay false for the step. The longest one gives
        // the expected length, which is divided by the rate below: 60 s at rate 4 takes 15 real
        // seconds. Without videos the values stay true and 0.
        for (const VerifyReport::Video& v : step.Videos) {
            videosPlay = videosPlay && v.Plays;
            seconds = std::max(seconds, v.Seconds);
        }
        // From here until the pilot is done, the log sink files the player's errors under this
        // step.
        _currentStep = i;
        StepPilot pilot({GetWorld(), *_hand, *controller, i, _lint.Steps[static_cast<size_t>(i)], step,
                         _cuesSeen, videosPlay, seconds / step.Rate});
        // Two statements: GCC 12 destroys a routine chosen by ?: twice once awaited.
        if (test)
            co_await pilot.Test();
        else
            co_await pilot.Train();
        _currentStep = -1;
        // Steps count from 0, so a module of 5 prints [0/4] to [4/4].
        Say("  [" + std::to_string(i) + "/" + std::to_string(count - 1) + "] " + step.Name + ": " +
            VerifyReport::StepLine(step, test ? step.Test : step.Training, test));
    }
    // Without this the last step's rate would stay in force while the closing screens come up.
    engine::Time::SetTimeScale(1.0f);
    const core::AppState end = test ? core::AppState::ScoreScreen : core::AppState::ModuleScreen;
    // Lets the player leave the last step before the next button is looked for or the score is
    // read. Should the screen not come, the wait simply runs out.
    co_await StepPilot::WaitUntil([end] { return core::AppController::Instance().GetAppState() == end; },
                                  SCREEN_PATIENCE);
}

void Autopilot::Finish() {
    engine::Time::SetTimeScale(1.0f);
    // The score is read only while the score screen is up, so an attempt left by a run that
    // stalled halfway does not pass for a finished one.
    if (scoring::SuspendData* data = scoring::SuspendData::Instance();
        data && data->LastAttempt &&
        core::AppController::Instance().GetAppState() == core::AppState::ScoreScreen) {
        scoring::AttemptData& attempt = *data->LastAttempt;
        _report.TestFinished = true;
        _report.TestScore = attempt.GetScore();
        _report.TestRight = attempt.NumCorrect();
        _report.TestQuestions = static_cast<int>(attempt.Responses.size());
        _report.TestPassed = attempt.Passed();
        // A low score is news only when no step failed. With a score of 90 and one failed step,
        // that step explains it; with none, the score contradicts the answers given.
        if (_report.TestScore < 100 && _report.FailedSteps() == 0)
            _report.Failures.push_back({StepSources::LESSON_ASSET, 0,
                                        "the test run scored " + std::to_string(_report.TestScore) +
                                            " although every answer was right"});
    } else if (_report.Failures.empty()) {
        // Added only if the module has no failure yet. After one such as a module that could not
        // be started, this would be a mere consequence.
        _report.Failures.push_back(
            {StepSources::LESSON_ASSET, 0, "the test run did not reach the score screen"});
    }
    // Unscaled, so the faster clock used during the steps does not inflate the figure.
    _report.Seconds = engine::Time::UnscaledTime();
    // Set after the last change to the report's contents, so whoever waits for it finds the report
    // complete.
    _done = true;
    GetWorld().RequestQuit();
}

}  // namespace cueplay::app
