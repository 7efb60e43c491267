/*
 * Drives one step through the pointer and the controller, waits for the activity's own counters
 * and flags to change, and records the outcome in the step's report. Train and Test both go
 * through Play, which chooses between skipping the step, merely waiting it out and answering its
 * questions. Play makes sure that there are an interactive activity and an answerer before any
 * question is opened, because the question methods use both without a test of their own.
 * OpenQuestion has to succeed before AnswerWrong or AnswerRight runs. The waits are bounded by
 * real-time deadlines, and _aborted ends the loops over the questions.
 */
#include "app/StepPilot.h"

#include <algorithm>

#include "activities/InteractiveActivity.h"
#include "app/ScreenObjects.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/FeedbackToastUI.h"
#include "video/StreamVideoController.h"

namespace cueplay::app {

namespace {

// Real seconds given to what takes a moment on the screen: a question's answers coming up, an
// answer being judged, a restart.
constexpr double SETTLE_SECONDS = 5.0;
// Beyond the video's own length, how long a cue point or the end of a step may take to come
// (loading, the pause between two cue points, the toast).
constexpr double SLACK_SECONDS = 20.0;

// Deadlines and run times are all taken from this unscaled clock, so a change of the time scale
// does not stretch or shrink them.
double Now() {
    return engine::Time::UnscaledTime();
}

video::StreamVideoController* Player() {
    playback::ActivityUI* ui = playback::ActivityUI::Instance();
    return ui ? ui->VideoPlayer() : nullptr;
}

}  // namespace

// The activity is read once here, and OnStep later compares the controller's current one with it,
// so the pilot must be built while the controller is already on the step. Without an activity no
// answerer is made, and Play then has no questions to ask.
StepPilot::StepPilot(const Setup& setup)
    : _world(setup.World),
      _hand(setup.Pointer),
      _controller(&setup.Controller),
      _activity(setup.Controller.CurrentActivity()),
      _index(setup.Index),
      _source(setup.Source),
      _report(setup.Report),
      _cuesSeen(setup.CuesSeen),
      _videosPlay(setup.VideosPlay),
      _videoSeconds(setup.VideoSeconds) {
    if (_activity)
        _answerer = Answerer::For(*_activity, {_world, _hand, _source});
}

StepPilot::~StepPilot() = default;

activities::InteractiveActivity* StepPilot::Interactive() const {
    return dynamic_cast<activities::InteractiveActivity*>(_activity);
}

// Both the activity and its index have to match. The handle is tested first, so a true result also
// tells the caller that _controller can be used.
bool StepPilot::OnStep() const {
    return _controller && _controller->CurrentActivity() == _activity &&
           _controller->ActivityIndex() == _index;
}

// Train and Test write to the same report, so a finding met in both runs, or in several passes, is
// listed once.
void StepPilot::Fail(const VerifyReport::Finding& finding) {
    for (const VerifyReport::Finding& f : _report.Failures)
        if (f.File == finding.File && f.Line == finding.Line && f.Message == finding.Message)
            return;
    _report.Failures.push_back(finding);
}

// Clearing the trouble after it is copied keeps it from being reported again at the next call.
void StepPilot::TakeTrouble() {
    if (_answerer && _answerer->Trouble()) {
        Fail(*_answerer->Trouble());
        _answerer->ClearTrouble();
    }
}

// The condition is tested before the clock, so it is checked at least once even with zero seconds,
// and one that already holds returns without waiting a frame. The function is held by value
// because the coroutine calls it across frames; whatever it captures by reference has to live
// until the wait ends.
engine::Routine StepPilot::WaitUntil(std::function<bool()> done, double seconds, bool* met) {
    const double until = Now() + seconds;
    bool held = false;
    while (!(held = done()) && Now() < until)
        co_await engine::NextFrame{};
    if (met)
        *met = held;
}

engine::Routine StepPilot::DismissToast() {
    playback::FeedbackToastUI* toast = playback::FeedbackToastUI::Instance();
    if (!toast || !toast->IsVisible())
        co_return;
    // A learner presses the toast away to see what it covers.
    engine::Object* strip =
        ScreenObjects::FindActive(_world, [](engine::Object& o) { return o.Name() == "FeedbackToast"; });
    // Without a strip or a point to press, nothing is clicked, and the wait below gives the toast
    // up to 5 seconds to go by itself.
    if (std::optional<engine::Vec2> at = strip ? ScreenObjects::PressPoint(*strip) : std::nullopt)
        co_await _hand.Click(*at);
    bool gone = false;
    co_await WaitUntil(
        [] {
            playback::FeedbackToastUI* t = playback::FeedbackToastUI::Instance();
            return !t || !t->IsVisible();
        },
        SETTLE_SECONDS, &gone);
}

engine::Routine StepPilot::Restart() {
    // The cue points of the earlier visit have to go before the step starts anew, or OpenQuestion
    // would take them for ones reached in this visit.
    _cuesSeen.clear();
    playback::ActivityUI* ui = playback::ActivityUI::Instance();
    engine::Object* menu =
        ScreenObjects::FindActive(_world, [](engine::Object& o) { return o.Name() == "ActivityMenuButton"; });
    bool opened = false;
    // The learner's way back: the activity list, opened from the top bar, and the step's entry.
    if (std::optional<engine::Vec2> at = menu ? ScreenObjects::PressPoint(*menu) : std::nullopt) {
        co_await _hand.Click(*at);
        co_await WaitUntil([ui] { return ui && ui->IsActivitySelectionOpen(); }, SETTLE_SECONDS, &opened);
    }
    engine::Object* entry = nullptr;
    if (opened && ui && static_cast<size_t>(_index) < ui->ActivityButtons().size())
        entry = ui->ActivityButtons()[static_cast<size_t>(_index)].Get();
    std::optional<engine::Vec2> at = entry ? ScreenObjects::PressPoint(*entry) : std::nullopt;
    // Any gap in the menu route, be it no button, a list that does not open or no entry at this
    // index, leaves the point empty, and the controller is then told directly to play the step.
    if (at)
        co_await _hand.Click(*at);
    else if (_controller)
        _controller->PlayActivity(_index);
    bool restarted = false;
    // OnStep alone could already hold for the visit that was just failed, which has the same
    // activity and index; the ending flag has to be down as well before this counts as a new
    // visit.
    co_await WaitUntil([this] { return OnStep() && !_controller->IsEndingActivity(); }, SETTLE_SECONDS,
                       &restarted);
    if (!restarted) {
        Fail(_source.Line, "the step could not be started again from the activity list");
        _aborted = true;
    }
    if (_answerer)
        _answerer->Restart();
}

engine::Routine StepPilot::Skip() {
    if (OnStep())
        _controller->NextActivity();
    co_await engine::NextFrame{};
}

engine::Routine StepPilot::Leave() {
    // A video of 30 seconds gives 30 + 20 = 50 seconds, since much of it may still have to play
    // after the last answer.
    const double until = Now() + _videoSeconds + SLACK_SECONDS;
    while (OnStep() && Now() < until) {
        // What the learner does at the end: presses the toast away rather than wait it out.
        if (_controller->IsEndingActivity())
            co_await DismissToast();
        co_await engine::NextFrame{};
    }
    if (OnStep()) {
        playback::FeedbackToastUI* toast = playback::FeedbackToastUI::Instance();
        video::StreamVideoController* player = Player();
        // The state is put into words before Skip, because moving on would change what the
        // controller, toast and player report.
        std::string state =
            std::string(_controller->IsEndingActivity() ? "ended" : "still open") +
            (toast && toast->IsVisible() ? ", its toast still showing" : "") +
            (player && _activity->VideoPaths ? std::string(", its video ") +
                                                   (player->IsVideoFinished() ? "finished"
                                                    : player->IsPlaying()     ? "playing"
                                                                              : "stopped") +
                                                   " at " + VerifyReport::Seconds2(player->Time()) + " s"
                                             : "");
        Fail(_source.Line, "the step never ended: the run did not move on from it (" + state + ")");
        co_await Skip();
    }
}

engine::Routine StepPilot::OpenQuestion(int q, VerifyReport::Question& out, bool& opened) {
    auto* interactive = Interactive();
    out.Index = q;
    // The cue log is followed only for a step with exactly one video, a cue point for this
    // question and no automatic loop. Other questions go straight to the wait for readiness below,
    // and their CuePoint is not written.
    const bool watched = interactive && interactive->VideoPaths && interactive->VideoPaths->size() == 1 &&
                         q < static_cast<int>(interactive->CuePoints.size()) && !interactive->AutoLoop();
    if (watched) {
        const activities::CuePoint& c = interactive->CuePoints[static_cast<size_t>(q)];
        VerifyReport::Cue cue;
        cue.Time = c.Time;
        cue.Loops = c.Loops;
        auto seen = [&] {
            return std::find_if(_cuesSeen.begin(), _cuesSeen.end(), [&](const auto& e) {
                       return e.ActivityIndex == _index && e.CueIndex == q;
                   }) != _cuesSeen.end();
        };
        bool reached = false;
        co_await WaitUntil([&] { return seen() || !OnStep(); }, _videoSeconds + SLACK_SECONDS, &reached);
        // The wait also ends when the step is left, so the answer is read afresh from the log and
        // not taken from the wait.
        reached = seen();
        if (reached) {
            const auto& event = *std::find_if(_cuesSeen.begin(), _cuesSeen.end(), [&](const auto& e) {
                return e.ActivityIndex == _index && e.CueIndex == q;
            });
            cue.Reached = true;
            cue.SeenAt = event.VideoTime;
            // A stop position is measured only at a cue that does not loop, and only if the player
            // is neither playing nor seeking within one second. The player is fetched again after
            // the waits, as it may be gone by then.
            if (!c.Loops) {
                bool still = false;
                co_await WaitUntil(
                    [] {
                        video::StreamVideoController* p = Player();
                        return !p || (!p->IsPlaying() && !p->IsSeeking());
                    },
                    1.0, &still);
                co_await engine::NextFrame{};
                if (video::StreamVideoController* p = Player(); p && still)
                    cue.StoppedAt = p->Time();
            }
        }
        out.CuePoint = cue;
        if (!reached) {
            Fail(_source.Line, "question " + std::to_string(q) +
                                   " never opened: the video did not reach its cue point at " +
                                   VerifyReport::Seconds2(c.Time) + " s");
            opened = false;
            co_return;
        }
    }
    bool ready = false;
    // A watched question has already waited for its cue above and gets 5 seconds. Otherwise the
    // video may still have to run first, so one of 30 seconds gives 5 + 30 = 35.
    const double patience = SETTLE_SECONDS + (watched ? 0.0 : _videoSeconds);
    co_await WaitUntil(
        [&] {
            // An ending step counts as ready too, so that a question closed before it could be
            // answered ends the wait at once and gets its own message below.
            return OnStep() && (_controller->IsQuestionOpen() || _controller->IsEndingActivity()) &&
                   _controller->CuePointIndex() == q &&
                   (!_answerer || _answerer->Ready(q) || _controller->IsEndingActivity());
        },
        patience, &ready);
    if (ready && _controller->IsEndingActivity() && interactive && !interactive->IsCompleted()) {
        Fail(_source.Line, "question " + std::to_string(q) +
                               " ended before any answer could be given (the step allows " +
                               std::to_string(interactive->MaxAttempts) + " attempts)");
        opened = false;
        co_return;
    }
    if (!ready) {
        Fail(_source.Line, "question " + std::to_string(q) + " never opened");
        opened = false;
        co_return;
    }
    // Its buttons and panels laid out, as a learner sees them a moment after it opens.
    for (int i = 0; i < 3; ++i)
        co_await engine::NextFrame{};
    out.Opened = true;
    opened = true;
    co_await _answerer->Open(q);
    TakeTrouble();
}

engine::Routine StepPilot::AnswerRight(int q, VerifyReport::Question& out, bool& accepted) {
    auto* interactive = Interactive();
    accepted = false;
    VerifyReport::Finding why;
    bool ok = _answerer->PrepareRight(q, why);
    if (!ok) {
        // What covers the answer may be the toast of the answer before: pressed away, as a learner would.
        co_await DismissToast();
        ok = _answerer->PrepareRight(q, why);
    }
    if (!ok) {
        Fail(why);
        co_return;
    }
    out.RightAnswer = _answerer->RightText();
    // The count is taken before the clicks so that a rise after them can be put down to this
    // answer. A right answer may cost an attempt on the way and still be accepted, which is why
    // the two outcomes are reported separately.
    const int wrongBefore = interactive->IncorrectAttempts();
    co_await _answerer->GiveRight(q);
    bool judged = false;
    co_await WaitUntil(
        [&] {
            // A cue point index beyond q shows that the controller has moved on: for question 1,
            // an index of 2. Where no later question follows, completion of the activity is the
            // sign.
            return !OnStep() || interactive->IsCompleted() || _controller->CuePointIndex() > q ||
                   (_controller->IsEndingActivity() && interactive->IsCompleted());
        },
        SETTLE_SECONDS, &judged);
    // Leaving the step ends the wait but does not count as acceptance.
    accepted = judged && OnStep() && (interactive->IsCompleted() || _controller->CuePointIndex() > q);
    out.RightAccepted = accepted;
    if (interactive->IncorrectAttempts() > wrongBefore)
        Fail(_source.Line, "question " + std::to_string(q) + ": part of the right answer (" +
                               out.RightAnswer + ") was judged wrong");
    TakeTrouble();
    if (!accepted)
        Fail(_source.Line, "question " + std::to_string(q) + ": the right answer (" + out.RightAnswer +
                               ") was not accepted");
}

engine::Routine StepPilot::AnswerWrong(int q, VerifyReport::Question& out, bool& failedOut) {
    auto* interactive = Interactive();
    failedOut = false;
    while (OnStep() && !_aborted) {
        std::string none;
        if (!_answerer->PrepareWrong(q, none)) {
            out.WrongNote = none;
            break;
        }
        out.WrongAnswer = _answerer->WrongText();
        const int wrong = interactive->IncorrectAttempts();
        const int right = interactive->CorrectAttempts();
        co_await _answerer->GiveWrong(q);
        bool judged = false;
        // This waits one second at most, 5 / 5. Running out of time is no finding by itself: the
        // counters compared below decide between refused, accepted and not judged.
        co_await WaitUntil(
            [&] {
                return !OnStep() || interactive->IncorrectAttempts() != wrong ||
                       interactive->CorrectAttempts() != right || interactive->IsCompleted();
            },
            SETTLE_SECONDS / 5, &judged);
        // The controller reads the attempt in its own update, which may come before the
        // activity's in a frame: it has seen the attempt a frame later.
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        ++out.WrongGiven;
        TakeTrouble();
        if (interactive->IncorrectAttempts() > wrong) {
            ++out.WrongRefused;
        } else if (interactive->CorrectAttempts() > right || interactive->IsCompleted()) {
            Fail(_source.Line, "question " + std::to_string(q) + ": the wrong answer (" + out.WrongAnswer +
                                   ") was accepted as right");
            _aborted = true;
            break;
        } else {
            Fail(_source.Line, "question " + std::to_string(q) + ": the wrong answer (" + out.WrongAnswer +
                                   ") was not judged at all");
            break;
        }
        if (_controller->IsEndingActivity() && !interactive->IsCompleted()) {
            // The last allowed failure: the controller has stopped the question and shows its answer.
            failedOut = true;
            out.RevealState = _answerer->CheckReveal(q, out.RevealNote);
            if (out.RevealState == VerifyReport::Reveal::Missing)
                Fail(_source.Line,
                     "question " + std::to_string(q) +
                         ": the answer is not revealed after the last failure: " + out.RevealNote);
            break;
        }
        // Whatever the toast of this answer covers stays reachable for the next.
        co_await DismissToast();
    }
    // With 3 attempts allowed and only two wrong answers to give, the third turn of the loop sets
    // WrongNote and stops. The last failure is then never reached, so there is no reveal to look
    // for, and the state says so instead of staying NotChecked.
    if (!failedOut && out.RevealState == VerifyReport::Reveal::NotChecked && !out.WrongNote.empty()) {
        out.RevealState = VerifyReport::Reveal::NotApplicable;
        out.RevealNote = "the question cannot be failed in training: " + out.WrongNote + " before its " +
                         std::to_string(interactive->MaxAttempts) + " attempts are used";
    }
}

engine::Routine StepPilot::Train() {
    co_await Play(_report.Training, false);
}

engine::Routine StepPilot::Test() {
    co_await Play(_report.Test, true);
}

engine::Routine StepPilot::Play(VerifyReport::Run& run, bool test) {
    const double started = Now();
    run.Played = true;
    // A step whose video does not play is passed over: it is marked as played, but Completed is
    // not touched.
    if (!_videosPlay) {
        co_await Skip();
    } else if (!Interactive() || !_answerer) {
        co_await Leave();
        run.Completed = true;
    } else {
        const int questions = _answerer->Questions();
        run.Questions.assign(static_cast<size_t>(questions), {});
        // The numbers are set up front so that a question the run does not get to still carries
        // its own, and AnswerEveryQuestion reads them from here.
        for (int q = 0; q < questions; ++q)
            run.Questions[static_cast<size_t>(q)].Index = q;
        if (test)
            co_await AnswerEveryQuestion(run);
        else
            co_await TrainEveryQuestion(run);
        // An aborted step that is still open has a question nobody will answer, so it is skipped;
        // one that is already ending is left to finish.
        if (_aborted && OnStep() && !_controller->IsEndingActivity())
            co_await Skip();
        else
            co_await Leave();
    }
    run.Seconds = Now() - started;
}

engine::Routine StepPilot::TrainEveryQuestion(VerifyReport::Run& run) {
    const int questions = static_cast<int>(run.Questions.size());
    // This is kept across passes, so that after a restart a question that was failed earlier gets
    // its right answer straight away.
    std::vector<bool> wrongTried(static_cast<size_t>(questions), false);
    // One pass more than there are questions: each pass fails at most one question for good.
    for (int pass = 0; pass <= questions && !_aborted; ++pass) {
        if (pass > 0)
            co_await Restart();
        if (_aborted)
            break;
        ++run.Passes;
        bool failedOut = false;
        for (int q = 0; q < questions && !_aborted; ++q) {
            VerifyReport::Question& out = run.Questions[static_cast<size_t>(q)];
            // A question met again in a later pass keeps what its first visit showed.
            VerifyReport::Question again;
            VerifyReport::Question& record = pass == 0 || !out.Opened ? out : again;
            bool opened = false;
            co_await OpenQuestion(q, record, opened);
            if (!opened) {
                _aborted = true;
                break;
            }
            if (!wrongTried[static_cast<size_t>(q)]) {
                wrongTried[static_cast<size_t>(q)] = true;
                co_await AnswerWrong(q, out, failedOut);
                if (failedOut || _aborted)
                    break;
            }
            bool accepted = false;
            co_await AnswerRight(q, out, accepted);
            _aborted = _aborted || !accepted;
        }
        if (!failedOut && !_aborted) {
            run.Completed = true;
            break;
        }
    }
}

engine::Routine StepPilot::AnswerEveryQuestion(VerifyReport::Run& run) {
    run.Passes = 1;
    for (VerifyReport::Question& out : run.Questions) {
        bool opened = false;
        co_await OpenQuestion(out.Index, out, opened);
        bool accepted = false;
        if (opened)
            co_await AnswerRight(out.Index, out, accepted);
        if (!accepted) {
            _aborted = true;
            co_return;
        }
    }
    run.Completed = true;
}

}  // namespace cueplay::app
