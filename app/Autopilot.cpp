#include "app/Autopilot.h"

#include <map>

#include "activities/InteractiveActivity.h"
#include "app/Answerer.h"
#include "app/PlaybackPace.h"
#include "app/ScreenProbe.h"
#include "app/VideoProbe.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/ModuleLoader.h"
#include "content/schema/BundleContentSource.h"
#include "content/schema/LessonLinter.h"
#include "content/schema/NodeBase.h"
#include "content/schema/XMLUtils.h"
#include "core/AppController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"
#include "playback/ActivityUI.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "video/StreamVideoController.h"

namespace cueplay::app {

namespace {

using VideoSet = std::vector<VerifyReport::Video>;

// Real seconds the start screen may take to download and build the module, and a run's screen to
// come up.
constexpr double START_PATIENCE = 300.0;
constexpr double SCREEN_PATIENCE = 60.0;

}  // namespace

void Autopilot::OnFirstFrame() {
    _hand = std::make_unique<Hand>(GetWorld());
    // What the player logs as an error while a step plays is worth the author's eye.
    _logSink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        if (level != engine::LogLevel::Error || _currentStep < 0 ||
            static_cast<size_t>(_currentStep) >= _report.Steps.size())
            return;
        VerifyReport::Step& step = _report.Steps[static_cast<size_t>(_currentStep)];
        std::string message = "the player logs: " + std::string(text);
        for (const VerifyReport::Finding& f : step.Warnings)
            if (f.Message == message)
                return;
        step.Warnings.push_back({step.File, 0, message});
    });
    StartRoutine(VerifyRoutine());
}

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
    std::fflush(_options.Progress);
}

engine::Routine Autopilot::VerifyRoutine() {
    _report.ContentHost = _options.ContentHost;
    _report.BundleName = _options.BundleName;
    _report.ModuleType = _options.ModuleType;
    _report.ModuleRegion = _options.ModuleRegion;
    bool ready = false;
    co_await Prepare(ready);
    if (ready) {
        co_await ProbeVideos();
        CheckCuesAgainstVideos();
        bool started = false;
        Say("Training run: every question answered wrong first, then right");
        co_await StartRun("TrainingButton", started);
        if (started)
            co_await Run(false);
        Say("Test run: every question answered right");
        co_await StartRun("TestingButton", started);
        if (started)
            co_await Run(true);
    }
    Finish();
}

engine::Routine Autopilot::Prepare(bool& ready) {
    Say("cueplay verify: module '" + _options.BundleName + "' from " + _options.ContentHost);
    co_await StepPilot::WaitUntil([this] { return _moduleStarted || !_startFailure.empty(); },
                                  START_PATIENCE);
    if (!_moduleStarted) {
        std::string reason =
            _startFailure.empty()
                ? "the module was not built within " + std::to_string(static_cast<int>(START_PATIENCE)) + " s"
                : _startFailure;
        _report.Failures.push_back(
            {StepSources::LESSON_ASSET, 0, "the module could not be started: " + reason});
        co_return;
    }
    const auto& module = core::AppController::Instance().GetModule();
    if (!module) {
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0, "the module could not be built"});
        co_return;
    }
    _report.DisplayName = module->Name();
    Lint();
    DescribeSteps();
    ready = _report.Steps.size() == module->Activities.size();
}

void Autopilot::Lint() {
    std::filesystem::path bundle =
        storage::DataFolders::Writable(loading::ContentLoader::BundleRelativePath(_options.BundleName));
    std::unique_ptr<XMLSchema::BundleContentSource> source = XMLSchema::BundleContentSource::Open(bundle);
    if (!source) {
        _report.Failures.push_back(
            {bundle.filename().string(), 0, "the downloaded bundle cannot be opened to lint"});
        return;
    }
    XMLSchema::LessonLinter linter(*source, _options.ModuleType, _options.ModuleRegion);
    std::vector<XMLSchema::LintProblem> problems = linter.Run();
    _report.DocumentsRead = linter.DocumentsRead();
    std::string error;
    _sources = StepSources::Read(*source, _options.ModuleType, _options.ModuleRegion, error);
    if (!error.empty())
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0, error});
    // Each problem goes to the step whose documents it is in, the rest to the module.
    auto stepOf = [this](const XMLSchema::LintProblem& p) -> int {
        for (size_t i = 0; i < _sources.size(); ++i) {
            const StepSource& s = _sources[i];
            if ((p.Asset == StepSources::LESSON_ASSET && p.Line == s.NodeLine && p.Line > 0) ||
                (p.Asset != StepSources::LESSON_ASSET && (p.Asset == s.File || p.Asset == s.IndexFile)))
                return static_cast<int>(i);
        }
        return -1;
    };
    _lintProblems.clear();
    for (const XMLSchema::LintProblem& p : problems) {
        const bool isError = p.Level == XMLSchema::LintProblem::Severity::Error;
        (isError ? _report.LintErrors : _report.LintWarnings)++;
        _lintProblems.push_back({stepOf(p), isError, {p.Asset, p.Line, "lint: " + p.Message}});
    }
    Say("Lint: " + std::to_string(_report.DocumentsRead) + " documents read, " +
        std::to_string(_report.LintErrors) + " errors, " + std::to_string(_report.LintWarnings) +
        " warnings");
}

void Autopilot::DescribeSteps() {
    const auto& module = core::AppController::Instance().GetModule();
    if (_sources.size() != module->Activities.size()) {
        _report.Failures.push_back({StepSources::LESSON_ASSET, 0,
                                    "the lesson names " + std::to_string(_sources.size()) +
                                        " steps but the player built " +
                                        std::to_string(module->Activities.size())});
        return;
    }
    for (size_t i = 0; i < module->Activities.size(); ++i) {
        const activities::ActivityBase& activity = *module->Activities[i];
        const StepSource& source = _sources[i];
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
                video.Path = schema && k < schema->Videos.size() ? schema->Videos[k].path : source.NodePath;
                step.Videos.push_back(std::move(video));
            }
        }
        if (auto* interactive = dynamic_cast<const activities::InteractiveActivity*>(&activity))
            step.Rate = PlaybackPace::SafeRate(interactive->CuePoints);
        else
            step.Rate = PlaybackPace::SafeRate({});
        _report.Steps.push_back(std::move(step));
    }
    for (const LintNote& note : _lintProblems) {
        if (note.Step >= 0 && static_cast<size_t>(note.Step) < _report.Steps.size()) {
            VerifyReport::Step& step = _report.Steps[static_cast<size_t>(note.Step)];
            (note.IsError ? step.Failures : step.Warnings).push_back(note.Finding);
        } else {
            (note.IsError ? _report.Failures : _report.Warnings).push_back(note.Finding);
        }
    }
}

engine::Routine Autopilot::ProbeVideos() {
    std::map<std::string, VerifyReport::Video> probed;
    auto probe = [&](VerifyReport::Video& video) -> engine::Routine {
        auto known = probed.find(video.URL);
        if (known != probed.end()) {
            video.Plays = known->second.Plays;
            video.Seconds = known->second.Seconds;
            video.Error = known->second.Error;
            co_return;
        }
        co_await VideoProbe::Probe(GetWorld(), video);
        probed[video.URL] = video;
    };
    loading::ModuleLoader* loader = loading::ModuleLoader::Instance();
    loading::ContentLoader* content = loading::ContentLoader::Instance();
    if (loader && loader->AllSteps() && content &&
        !XMLSchema::XMLUtils::IsBlank(loader->AllSteps()->InstructionalVideo)) {
        VerifyReport::Video video;
        video.Path = loader->AllSteps()->InstructionalVideo;
        video.URL = content->GetVideoURL(XMLSchema::LessonLinter::AssetName(video.Path));
        co_await probe(video);
        if (!video.Plays)
            _report.Failures.push_back({StepSources::LESSON_ASSET, 0,
                                        "the instructions video '" + video.Path +
                                            "' does not play: " + video.Error + " (" + video.URL + ")"});
        _report.ModuleVideos.push_back(std::move(video));
    }
    int plays = 0;
    for (VerifyReport::Step& step : _report.Steps) {
        const XMLSchema::NodeBase* schema = Answerer::SchemaOf(
            *core::AppController::Instance().GetModule()->Activities[static_cast<size_t>(step.Index)]);
        for (size_t k = 0; k < step.Videos.size(); ++k) {
            VerifyReport::Video& video = step.Videos[k];
            co_await probe(video);
            if (video.Plays) {
                ++plays;
                continue;
            }
            int line = schema && k < schema->Videos.size()
                           ? schema->Videos[k].SourceLine
                           : _sources[static_cast<size_t>(step.Index)].NodeLine;
            step.Failures.push_back(
                {step.File, line,
                 "video '" + video.Path + "' does not play: " + video.Error + " (" + video.URL + ")"});
        }
    }
    Say("Videos: " + std::to_string(probed.size()) + " looked at, " +
        VerifyReport::Seconds2(_report.VideoSeconds()) + " s in all");
}

void Autopilot::CheckCuesAgainstVideos() {
    const auto& module = core::AppController::Instance().GetModule();
    for (VerifyReport::Step& step : _report.Steps) {
        if (step.Videos.size() != 1 || !step.Videos.front().Plays)
            continue;
        const XMLSchema::NodeBase* schema =
            Answerer::SchemaOf(*module->Activities[static_cast<size_t>(step.Index)]);
        if (!schema)
            continue;
        const double length = step.Videos.front().Seconds;
        for (const XMLSchema::CuePoint& cue : schema->CuePoints) {
            if (cue.Time < 0 || cue.Time <= length)
                continue;
            step.Failures.push_back({step.File, cue.SourceLine,
                                     "cue point '" + cue.Name + "' at " + VerifyReport::Seconds2(cue.Time) +
                                         " s lies beyond the end of its video '" + step.Videos.front().Path +
                                         "' (" + VerifyReport::Seconds2(length) +
                                         " s): the video never stops there"});
        }
    }
}

playback::InteractiveController* Autopilot::Controller() {
    playback::ActivityUI* ui = playback::ActivityUI::Instance();
    return ui ? ui->GetObject()->GetComponent<playback::InteractiveController>() : nullptr;
}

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
    started = false;
    auto runStarted = [this] {
        playback::InteractiveController* c = Controller();
        return c && c->CurrentActivity();
    };
    // As a learner does: waits for the button, looks a moment, presses it, and presses it again
    // if nothing came of it.
    auto pressPoint = [&]() -> std::optional<engine::Vec2> {
        engine::Object* o =
            ScreenProbe::FindActive(GetWorld(), [&](engine::Object& x) { return x.Name() == button; });
        return o ? ScreenProbe::PressPoint(*o) : std::nullopt;
    };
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
                return c && c->ActivityIndex() >= i && c->CurrentActivity();
            },
            SCREEN_PATIENCE);
        playback::InteractiveController* controller = Controller();
        if (!controller || controller->ActivityIndex() != i || controller->CurrentActivity() != activity) {
            step.Failures.push_back(
                {step.File, step.Line,
                 std::string("the ") + (test ? "test" : "training") + " run never came to this step"});
            continue;
        }
        Watch(*controller);
        _cuesSeen.clear();
        // Everything runs faster by the step's rate: its video, and the game clock with the
        // pauses, toasts and holds timed by it.
        engine::Time::SetTimeScale(static_cast<float>(step.Rate));
        if (playback::ActivityUI* ui = playback::ActivityUI::Instance();
            ui && ui->VideoPlayer() && ui->VideoPlayer()->Player())
            ui->VideoPlayer()->Player()->SetPlaybackRate(step.Rate);
        bool videosPlay = true;
        double seconds = 0;
        for (const VerifyReport::Video& v : step.Videos) {
            videosPlay = videosPlay && v.Plays;
            seconds = std::max(seconds, v.Seconds);
        }
        _currentStep = i;
        StepPilot pilot({GetWorld(), *_hand, *controller, i, _sources[static_cast<size_t>(i)], step,
                         _cuesSeen, videosPlay, seconds / step.Rate});
        // Two statements: GCC 12 destroys a routine chosen by ?: twice once awaited.
        if (test)
            co_await pilot.Test();
        else
            co_await pilot.Train();
        _currentStep = -1;
        Say("  [" + std::to_string(i) + "/" + std::to_string(count - 1) + "] " + step.Name + ": " +
            VerifyReport::StepLine(step, test ? step.Test : step.Training, test));
    }
    engine::Time::SetTimeScale(1.0f);
    const core::AppState end = test ? core::AppState::ScoreScreen : core::AppState::ModuleScreen;
    co_await StepPilot::WaitUntil([end] { return core::AppController::Instance().GetAppState() == end; },
                                  SCREEN_PATIENCE);
}

void Autopilot::Finish() {
    engine::Time::SetTimeScale(1.0f);
    if (scoring::SuspendData* data = scoring::SuspendData::Instance();
        data && data->LastAttempt &&
        core::AppController::Instance().GetAppState() == core::AppState::ScoreScreen) {
        scoring::AttemptData& attempt = *data->LastAttempt;
        _report.TestFinished = true;
        _report.TestScore = attempt.GetScore();
        _report.TestRight = attempt.NumCorrect();
        _report.TestQuestions = static_cast<int>(attempt.Responses.size());
        _report.TestPassed = attempt.Passed();
        if (_report.TestScore < 100 && _report.FailedSteps() == 0)
            _report.Failures.push_back({StepSources::LESSON_ASSET, 0,
                                        "the test run scored " + std::to_string(_report.TestScore) +
                                            " although every answer was right"});
    } else if (_report.Failures.empty()) {
        _report.Failures.push_back(
            {StepSources::LESSON_ASSET, 0, "the test run did not reach the score screen"});
    }
    _report.Seconds = engine::Time::UnscaledTime();
    _done = true;
    GetWorld().RequestQuit();
}

}  // namespace cueplay::app
