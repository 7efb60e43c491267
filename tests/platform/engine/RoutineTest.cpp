/*
 * Drives coroutine routines on a host component through a world whose clock moves only when the
 * test calls Step(). A started routine runs at once to its first wait, and each later Step()
 * resumes those whose wait is over, so the tests alternate between stepping and checking what the
 * routines wrote to captured locals or the shared log. The later tests cover the ways a routine
 * ends early: being stopped, losing its host, stopping itself or throwing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"
#include "tests/support/TestWorld.h"

using namespace cueplay::engine;
using cueplay::testing::TestWorld;

namespace {

class Host : public Component {};

// Can be awaited because it offers IsDone(); the routine resumes in a step that finds it true.
struct Flag {
    bool done = false;
    bool IsDone() const { return done; }
};

// Runs its destructor when the coroutine frame is destroyed, so tests can see cancellation.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

class RoutineTest : public ::testing::Test {
  protected:
    // Declared before host, whose initializer uses it. Each step adds 0.1 s, and the timed waits
    // below count on that.
    TestWorld tw{0.1};
    Host* host = tw.World().CreateObject("Host")->AddComponent<Host>();
    std::vector<std::string> log;
};

TEST_F(RoutineTest, RunsAtOnceToFirstWaitThenResumesInStartOrder) {
    // The name is taken by value so that the coroutine frame owns its copy. A reference to the
    // caller's temporary would dangle after the first wait.
    auto make = [this](std::string name) -> Routine {
        log.push_back(name + "0");
        co_await NextFrame{};
        log.push_back(name + "1");
        co_await NextFrame{};
        log.push_back(name + "2");
    };
    host->StartRoutine(make("a"));
    host->StartRoutine(make("b"));
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0"}));
    tw.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a0", "b0", "a1", "b1"}));
    tw.Step();
    EXPECT_EQ(log.back(), "b2");
    EXPECT_EQ(tw.World().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitSecondsUsesScaledTime) {
    tw.Step();  // the first frame has no duration; start the clock
    bool done = false;
    // A lambda coroutine reads its captures through the closure object, not from its frame, so the
    // lambda goes to MakeRoutine uncalled. Calling a temporary lambda here would leave the
    // captures dangling after the first wait.
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await WaitSeconds{1.0};
        done = true;
    }));
    tw.Step(9);  // 0.9 s
    EXPECT_FALSE(done);
    Time::SetTimeScale(0.5f);
    tw.Step(1);  // 0.95 s scaled
    EXPECT_FALSE(done);
    Time::SetTimeScale(1.0f);
    // 0.95 + 0.1 = 1.05 s, past the 1.0 s wait. Without scaling, 1.0 s would have been reached one
    // step earlier.
    tw.Step(1);
    EXPECT_TRUE(done);
}

TEST_F(RoutineTest, WaitUntilAndPollablesResumeWhenTheyHold) {
    Flag request;
    bool afterRequest = false;
    int counter = 0;
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await request;
        afterRequest = true;
        co_await WaitUntil{[&] { return counter >= 3; }};
        counter = 100;
    }));
    tw.Step(3);
    EXPECT_FALSE(afterRequest);
    request.done = true;
    tw.Step();
    EXPECT_TRUE(afterRequest);
    counter = 3;
    tw.Step();
    EXPECT_EQ(counter, 100);
}

TEST_F(RoutineTest, AwaitingANestedRoutineRunsItInlineAndResumesAfterIt) {
    auto child = [this]() -> Routine {
        log.push_back("child start");
        co_await NextFrame{};
        log.push_back("child end");
    };
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        log.push_back("parent start");
        co_await child();
        log.push_back("parent after child");
    }));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    tw.Step();
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
}

TEST_F(RoutineTest, WaitingOnASeparatelyStartedRoutine) {
    RoutineHandle worker = host->StartRoutine(MakeRoutine([]() -> Routine { co_await WaitSeconds{0.5}; }));
    bool joined = false;
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        co_await worker;
        joined = true;
    }));
    // Four steps of 0.1 s are at most 0.4 s, short of the worker's 0.5 s.
    tw.Step(4);
    EXPECT_FALSE(joined);
    tw.Step(2);
    EXPECT_TRUE(worker.IsDone());
    EXPECT_TRUE(joined);
}

TEST_F(RoutineTest, StoppingOrDestroyingTheHostDestroysTheFrame) {
    bool stoppedFrameGone = false;
    bool hostFrameGone = false;
    bool resumed = false;
    auto waitForever = [&](bool* gone) -> Routine {
        // A local of the coroutine, built when StartRoutine runs the body to its first wait, so it
        // lives exactly as long as the frame.
        Sentinel s{gone};
        co_await WaitUntil{[] { return false; }};
        resumed = true;
    };
    RoutineHandle h = host->StartRoutine(waitForever(&stoppedFrameGone));
    host->StartRoutine(waitForever(&hostFrameGone));
    host->StopRoutine(h);
    EXPECT_TRUE(stoppedFrameGone);
    EXPECT_FALSE(hostFrameGone);
    tw.World().Destroy(host->GetObject());
    EXPECT_FALSE(hostFrameGone);  // deferred with the object
    tw.Step();
    EXPECT_TRUE(hostFrameGone);
    EXPECT_FALSE(resumed);
    EXPECT_EQ(tw.World().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheHostStopsItsRoutinesButDisablingDoesNot) {
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    host->StartRoutine(ticker());
    host->SetEnabled(false);
    tw.Step(2);
    // One tick on starting plus one for each of the two steps, although the host is disabled.
    EXPECT_EQ(ticks, 3);
    host->GetObject()->SetActive(false);
    tw.Step(2);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(tw.World().RunningRoutineCount(), 0u);
    // Nothing starts on an inactive host.
    EXPECT_TRUE(host->StartRoutine(ticker()).IsNull());
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextWait) {
    RoutineHandle self;
    int steps = 0;
    self = host->StartRoutine(MakeRoutine([&]() -> Routine {
        // Needed before self is used: the body runs inside StartRoutine up to here, and self is
        // assigned only when that call returns.
        co_await NextFrame{};
        ++steps;
        host->StopRoutine(self);
        ++steps;  // still runs: the routine is executing
        co_await NextFrame{};
        ++steps;
    }));
    tw.Step(3);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineAndIsLogged) {
    host->StartRoutine(MakeRoutine([]() -> Routine {
        co_await NextFrame{};
        // Thrown after a wait, so it surfaces while the world steps and must not escape from
        // Step().
        throw std::runtime_error("parse failed");
    }));
    tw.Step();
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "parse failed"));
    EXPECT_EQ(tw.World().RunningRoutineCount(), 0u);
}

}  // namespace
