/*
 * Plays short lessons against a recorded video player and fake activities, and checks when the
 * controller pauses, seeks, shows a toast and moves on. A test adds its activities first, then
 * calls Start with the training or testing state, since the run is built from what was added.
 * RunUntil carries the video to a cue, Answer plays the learner, and a frame or more must run
 * before the toast and the stopped activity are checked. Calls made on the player are kept in a
 * list, which some tests clear so that only later calls are seen.
 */
#include <gtest/gtest.h>

#include "tests/playback/ControllerFixture.h"

namespace cueplay::playback::testing {
namespace {

TEST_F(InteractiveControllerTest, AFirstCueAtZeroOpensPausedWithItsQuestionBuiltOnTheFirstFrame) {
    // A cue is its trigger in seconds, whether it loops, and the second its loop starts from. The
    // last argument of Add asks for the question to be built at the start instead of at the cue.
    FakeActivity* a = Add("Gauge", Node({{0.0f, false, 0.0f}}), true);
    Start(AppState::Training);
    EXPECT_TRUE(Called("Open /videos/Gauge.mp4 autoplay"));
    Run(0.5);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(a->Generated, std::vector<int>{0});
    // Half a second was run, but the picture stayed near zero: the cue stopped it almost at once.
    EXPECT_LT(TimeSeconds(), 0.2);
}

TEST_F(InteractiveControllerTest, ALoopingCueSendsTheVideoBackAtEachPassAndReportsEveryPass) {
    FakeActivity* a = Add("Loop", Node({{12.0f, true, 8.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    // Seeks are in milliseconds, so the loop start of 8 s reads 8000.
    EXPECT_TRUE(Called("Seek 8000"));
    EXPECT_NEAR(TimeSeconds(), 8.0, 0.06);
    EXPECT_EQ(a->Generated, std::vector<int>{0});
    EXPECT_TRUE(player->IsPlaying());
    Run(1.0);
    EXPECT_LT(TimeSeconds(), 11.9) << "sent back to the loop start";
    // From 8 s to the loop's trigger, a tenth before 12 s, takes 3.9 s, and one second of it has
    // run, so 6 s is enough.
    ASSERT_TRUE(RunUntil([&] { return a->CueCalls.size() == 2; }, 6));
    EXPECT_EQ(a->Generated, std::vector<int>{0}) << "the question is built once";
}

TEST_F(InteractiveControllerTest, ANonLoopingCuePausesPastItsTriggerAndReplayGoesBackToTheLoopStart) {
    // The number after the cues is the attempts allowed, and the flag after it offers the replay
    // button at the cue.
    FakeActivity* a = Add("Valve", Node({{12.0f, false, 9.0f}}, 3, true));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return TimeSeconds() > 12.1; }));
    EXPECT_TRUE(a->CueCalls.empty()) << "12.1 s is within the 0.15 s grace";
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }, 1));
    EXPECT_FALSE(player->IsPlaying());
    // The cue is taken in the first frame past 12 + 0.15 s, so the stop lies a little after 12.15
    // s.
    EXPECT_GT(TimeSeconds(), 12.15);
    EXPECT_LT(TimeSeconds(), 12.3);
    EXPECT_TRUE(replay->IsActiveSelf());
    // The video has been played before, so without this an earlier Play would satisfy the check
    // below.
    player->ClearCalls();
    controller->ReplayVideo();
    EXPECT_TRUE(Called("Seek 9000"));
    EXPECT_TRUE(Called("Play"));
    EXPECT_FALSE(replay->IsActiveSelf());
    Run(1.0);
    EXPECT_TRUE(player->IsPlaying());
    // The replay runs from 9 s to 12.15 s again. The same cue must be taken a second time, not be
    // treated as done.
    ASSERT_TRUE(RunUntil([&] { return a->CueCalls.size() == 2; }, 5)) << "it stops at the cue again";
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(InteractiveControllerTest, ACueAtOrPastTheEndIsReachedNearTheEndOrWhenTheVideoFinishes) {
    // The picture can never pass a trigger of 25 s in this video, so the end itself has to count
    // as reaching the cue. Otherwise the lesson would wait for good.
    FakeActivity* a = Add("End", Node({{25.0f, false, 0.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    EXPECT_GE(TimeSeconds(), 19.95);
    EXPECT_EQ(a->Generated, std::vector<int>{0});
}

TEST_F(InteractiveControllerTest, ASolvedCuePausesThreeSecondsThenTheNextCueBegins) {
    FakeActivity* a = Add("Steps", Node({{2.0f, false, 0.0f}, {6.0f, false, 2.0f}, {10.0f, false, 6.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(true);
    // The answer is judged while frames run, so one frame has to pass before the toast can be
    // read.
    Run(FRAME);
    EXPECT_EQ(toastText->GetText().find("Correct!"), 0u);
    EXPECT_TRUE(next->IsActiveSelf()) << "the toast of a solved cue offers next";
    EXPECT_EQ(a->Stopped, 1);
    EXPECT_EQ(controller->CuePointIndex(), 0);
    // Counted from here, because only the change made by moving on matters.
    int destroyedBefore = a->Destroyed;
    // 2.9 s stay short of the three seconds and the next 0.2 s pass them. Until then the solved
    // question remains on screen.
    Run(2.9);
    EXPECT_EQ(controller->CuePointIndex(), 0);
    EXPECT_EQ(a->Destroyed, destroyedBefore);
    player->ClearCalls();
    Run(0.2);
    EXPECT_EQ(controller->CuePointIndex(), 1);
    EXPECT_EQ(a->Destroyed, destroyedBefore + 1);
    // 2000 ms is both the trigger of the solved cue and the loop start of the next one.
    EXPECT_TRUE(Called("Seek 2000"));
    EXPECT_FALSE(player->IsPlaying()) << "a non-looping cue leaves the video paused at its time";
    EXPECT_NEAR(TimeSeconds(), 2.0, 0.01);
}

TEST_F(InteractiveControllerTest, ATestRunGivesOneAttemptAndRecordsTheResponseAtItsQuestionIndex) {
    // The activities allow three attempts, yet the toast below reads "1 of 1": a test run
    // overrides the activity's own number.
    Add("First", Node({{1.0f, false, 0.0f}}, 3));
    FakeActivity* second = Add("Second", Node({{1.0f, false, 0.0f}}, 3));
    Start(AppState::Testing);
    auto* first = dynamic_cast<FakeActivity*>(controller->CurrentActivity());
    ASSERT_TRUE(RunUntil([&] { return !first->CueCalls.empty(); }));
    first->Answer(true);
    // The first answer has to be given and its toast has to run out before the second question can
    // be answered. This shows that the index follows the question and not the cue, which is 0 in
    // both.
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == second; }));
    ASSERT_TRUE(RunUntil([&] { return !second->CueCalls.empty(); }));
    second->Answer(false);
    Run(FRAME);
    EXPECT_EQ(toastText->GetText().find("Incorrect.\n1 of 1 attempts."), 0u) << toastText->GetText();
    auto attempt = scoring::SuspendData::Instance()->LastAttempt;
    ASSERT_TRUE(attempt);
    // One entry for each question, in lesson order. A wrong answer and a missing one are both
    // false here, so the toast above is what shows the second was judged.
    EXPECT_EQ(attempt->Responses, (std::vector<bool>{true, false}));
}

TEST_F(InteractiveControllerTest, TrainingCountsTheActivitysAttemptsAndTheLastOneEndsIt) {
    FakeActivity* a = Add("Tries", Node({{1.0f, false, 0.0f}}, 3));
    Add("After", Node({{1.0f, false, 0.0f}}, 3));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    for (int i = 1; i <= 2; ++i) {
        // A wrong answer with attempts left keeps the question open: no Next icon, no stop, and
        // the count rises by one.
        a->Answer(false);
        Run(0.7);  // a toast replacing another waits a moment
        EXPECT_EQ(toastText->GetText().find("Incorrect.\n" + std::to_string(i) + " of 3 attempts."), 0u)
            << toastText->GetText();
        EXPECT_FALSE(next->IsActiveSelf());
        EXPECT_EQ(a->Stopped, 0);
    }
    // The third wrong answer uses up the attempts, so it ends the activity just as a right one
    // would.
    a->Answer(false);
    Run(0.7);
    EXPECT_EQ(a->Stopped, 1);
    EXPECT_TRUE(next->IsActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 1; }, 5));
}

TEST_F(InteractiveControllerTest, WaitingForTheVideosEndResumesItAndMovesOnOnceItFinished) {
    // The last argument turns off moving on at the cue, which makes the activity wait for the end
    // of the video.
    FakeActivity* a = Add("Tail", Node({{4.0f, false, 0.0f}}, 3, false, false));
    Add("After", Node({{1.0f, false, 0.0f}}));
    ASSERT_TRUE(a->WaitForVideoEnd);
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(true);
    Run(FRAME * 2);
    EXPECT_TRUE(player->IsPlaying()) << "resumed towards the end";
    // Five seconds outlast the toast but bring the video only to about 9 s. The activity must
    // still be the first one, so the toast alone does not move it on.
    Run(5.0);
    EXPECT_EQ(controller->ActivityIndex(), 0) << "toast gone, video still running";
    ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 1; }, 15));
    EXPECT_GE(player->Calls().size(), 1u);
}

TEST_F(InteractiveControllerTest, PreviousOnTheFirstActivityRestartsIt) {
    FakeActivity* a = Add("Only", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    // One attempt is used up, so the zero below can only come from the restart.
    a->Answer(false);
    // Start has already opened this video once. Clearing the list makes the check see the second
    // opening.
    player->ClearCalls();
    controller->PreviousActivity();
    EXPECT_EQ(controller->ActivityIndex(), 0);
    EXPECT_EQ(a->IncorrectAttempts(), 0) << "attempts reset";
    EXPECT_TRUE(Called("Open /videos/Only.mp4 autoplay"));
}

TEST_F(InteractiveControllerTest, TheEndOfATrainingRunRaisesTheProgressAndReturnsToTheModuleScreen) {
    FakeActivity* a = Add("Only", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(true);
    // The only activity is also the last, so the run ends once the pause after the right answer is
    // over, within the 5 s given.
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 5));
    EXPECT_EQ(AppController::Instance().GetAppProgress(), core::AppProgress::TrainingCompleted);
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ModuleScreen);
}

TEST_F(InteractiveControllerTest, FocusPausesAndResumesAndEndsAnEndingActivityAtOnce) {
    FakeActivity* a = Add("Focus", Node({{5.0f, false, 0.0f}}));
    Add("After", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Training);
    Run(1.0);
    ASSERT_TRUE(player->IsPlaying());
    focus->TabBlurred();
    EXPECT_FALSE(player->IsPlaying());
    double pausedAt = TimeSeconds();
    Run(1.0);
    // An exact comparison holds, since a paused video does not move at all during the second that
    // runs.
    EXPECT_DOUBLE_EQ(TimeSeconds(), pausedAt);
    focus->TabFocused();
    EXPECT_TRUE(player->IsPlaying());

    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(true);
    Run(FRAME);
    // The toast must still be showing. If it had run out, the activity could have moved on without
    // the focus change.
    ASSERT_GT(toast->ToastTimeRemaining(), 0.0f);
    // No frame runs between these calls and the check, so the move has to happen within the focus
    // calls themselves.
    focus->TabBlurred();
    focus->TabFocused();
    EXPECT_EQ(controller->ActivityIndex(), 1) << "no wait for the toast";
}

TEST_F(InteractiveControllerTest, AVideoChoiceThatWaitsForTheVideoEndMovesOnOnceItsToastIsGone) {
    FakeActivity* choice = Add("Clips", Node({{0.0f, false, 0.0f}}, 2, false, false));
    // The paths are set before Start, so the controller meets the activity as a choice between
    // several videos from its first frame.
    choice->VideoPaths = std::vector<std::string>{"/videos/a.mp4", "/videos/b.mp4"};
    ASSERT_TRUE(choice->WaitForVideoEnd);
    Add("After", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !choice->Generated.empty(); }, 2));
    EXPECT_EQ(choice->CueCalls, std::vector<int>{0}) << "with several videos the question opens at once";
    choice->Answer(true);
    // The clips never finish: the activity player is not theirs to wait for.
    ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 1; }, 5));
}

// The fixture's screen hands its layouts and controls to the shell only; the controller finds
// them there and switches them per step.
TEST_F(InteractiveControllerTest, TheLayoutsAndControlsTheShellOffersFollowEachStep) {
    AddVideo("Intro");
    TestNode cropNode = Node({{1.0f, false, 0.0f}});
    // The crop flag belongs to the node's video and has to be set before the node is handed to
    // Add.
    cropNode.Videos[0].cropVideo = true;
    Add("Gauge", cropNode);
    FakeActivity* choice = Add("Clips", Node({{0.0f, false, 0.0f}}));
    choice->VideoPaths = std::vector<std::string>{"/videos/a.mp4", "/videos/b.mp4"};
    Start(AppState::Training);
    auto* manager = ActivityUI::Instance()->PlayerManager();
    ASSERT_TRUE(manager);
    // Lists the names of the active objects in a fixed order, each followed by a space. One
    // comparison then covers both what is shown and what must be hidden.
    auto active = [&] {
        std::string names;
        for (engine::Object* o : {fullscreen, fullscreenInteractive, cropped, controls})
            names += o->IsActiveSelf() ? o->Name() + " " : "";
        for (auto& b : UIPrefabs::Instance()->VideoButtons)
            names += b->GetObject()->IsActiveSelf() ? b->GetObject()->Name() + " " : "";
        return names;
    };
    EXPECT_EQ(active(), "Fullscreen Controls ") << "a plain video, with its controls";
    controller->NextActivity();
    // A frame lets the change of layout take effect before it is read.
    tw.Step();
    EXPECT_EQ(active(), "Cropped ");
    controller->NextActivity();
    tw.Step();
    EXPECT_EQ(active(), "VideoButton0 VideoButton1 ");
    // While the choice is open no single clip is the current one, so there is no player to
    // control.
    EXPECT_EQ(manager->CurrentPlayer(), nullptr);
}

}  // namespace
}  // namespace cueplay::playback::testing
