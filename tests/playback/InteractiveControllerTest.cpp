#include "playback/InteractiveController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/AppController.h"
#include "core/AppFocusController.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playback/FeedbackToastUI.h"
#include "playback/UIPrefabs.h"
#include "scoring/SuspendData.h"
#include "tests/support/TestWorld.h"

namespace cueplay::playback {
namespace {

using activities::CuePoint;
using core::AppController;
using core::AppState;
using media::FakeMediaPlayer;

constexpr double FRAME = 0.05;

struct TestNode : XMLSchema::NodeBase {};

// An answerable step whose answers the test gives; it records what the controller asks of it.
class FakeActivity : public activities::InteractiveActivity {
  public:
    FakeActivity(std::string name, const TestNode& node, bool uiAtStart)
        : InteractiveActivity(std::move(name), "", ActivityType::PointAndClick, node, std::nullopt),
          _uiAtStart(uiAtStart) {
        VideoPaths = std::vector<std::string>{"/videos/" + Name + ".mp4"};
    }
    bool GenerateUIAtStart() const override { return _uiAtStart; }
    void GenerateUI(int k) override { Generated.push_back(k); }
    void DestroyUI() override { ++Destroyed; }
    void OnCuePoint(int k) override { CueCalls.push_back(k); }
    void StopInteraction() override { ++Stopped; }
    void Answer(bool correct) {
        if (correct)
            RegisterCompletion(std::nullopt);
        else
            RegisterAttempt(false, std::nullopt);
    }

    std::vector<int> Generated;
    std::vector<int> CueCalls;
    int Destroyed = 0;
    int Stopped = 0;

  private:
    bool _uiAtStart;
};

TestNode Node(std::vector<CuePoint> cues, int attempts = 3, bool replay = false, bool skipVideoEnd = true) {
    TestNode node;
    node.attempts = attempts;
    XMLSchema::Video video;
    video.path = "clip.mp4";
    video.enableVideoReplay = replay;
    video.skipVideoEnd = skipVideoEnd;
    node.Videos.push_back(video);
    for (const CuePoint& c : cues) {
        XMLSchema::CuePoint cue;
        cue.Time = c.Time;
        cue.looping = c.Loops;
        cue.loopStart = c.LoopStart;
        node.CuePoints.push_back(cue);
    }
    return node;
}

class InteractiveControllerTest : public ::testing::Test {
  protected:
    InteractiveControllerTest() : tw(FRAME) {
        auto& w = tw.World();
        w.Screen() = {854, 520};
        w.Scenes().Register("ActivityScene", [this](engine::World& world) { BuildScreen(world); });
        w.Scenes().Register("ModuleScene", [](engine::World& world) { world.CreateObject("ModuleScreen"); });
        engine::Object* focusObject = w.CreateObject("Focus");
        w.MarkPersistent(focusObject);
        focus = focusObject->AddComponent<core::AppFocusController>();
    }

    void BuildScreen(engine::World& w) {
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        engine::Object* holder = w.CreateObject("LoadingScreen", root);
        engine::Object* overlay = w.CreateObject("Overlay", holder);
        engine::Object* loading = w.CreateObject("Loading", overlay);
        engine::Object* error = w.CreateObject("Error", overlay);
        engine::Object* retry = w.CreateObject("Retry", error);
        engine::Object* cancel = w.CreateObject("Cancel", loading);
        auto* screen = holder->AddComponent<screens::ConnectionScreenController>();
        screen->SetElements({overlay, loading, error, retry, cancel, nullptr, nullptr, nullptr});

        engine::Object* playerObject = w.CreateObject("ActivityVideo", root);
        player = playerObject->AddComponent<FakeMediaPlayer>();
        player->GetScript().durationMs = 20000;
        auto* video = playerObject->AddComponent<video::StreamVideoController>();
        video->SetPlayer(player);
        video->SetLoadingScreen(screen);
        bg = w.CreateObject("BG", root)->AddComponent<ui::Image>();
        replay = w.CreateObject("Replay", root);

        engine::Object* toastObject = w.CreateObject("Toast", root);
        toastObject->Rect().Place({0.5f, 1}, {0, -40}, {500, 80});
        toastObject->AddComponent<ui::Image>();
        auto* animator = toastObject->AddComponent<ui::Animator>();
        next = w.CreateObject("Next", toastObject);
        toastText = w.CreateObject("Text", toastObject)->AddComponent<ui::Text>();
        toast = toastObject->AddComponent<FeedbackToastUI>();
        toast->SetElements({w.CreateObject("Incorrect", toastObject), w.CreateObject("Correct", toastObject),
                            w.CreateObject("Info", toastObject), w.CreateObject("Collapse", toastObject),
                            next, toastText, animator, toastObject});
        toast->SetTiming(1.0f, 0.0f, 1.0f);

        engine::Object* shell = w.CreateObject("Shell", root);
        auto* prefabs = shell->AddComponent<UIPrefabs>();
        for (int i = 0; i < 3; ++i) {
            engine::Object* b = w.CreateObject("VideoButton" + std::to_string(i), root);
            auto* clipPlayer = b->AddComponent<FakeMediaPlayer>();
            auto* clip = b->AddComponent<video::StreamVideoController>();
            clip->SetPlayer(clipPlayer);
            auto* control = b->AddComponent<video::VideoButtonControl>();
            control->SetElements({nullptr, nullptr, nullptr, nullptr, clip});
            prefabs->VideoButtons.emplace_back(control);
        }
        auto* activityUI = shell->AddComponent<ActivityUI>();
        ActivityUI::Elements e;
        e.videoPlayer = video;
        e.bgImage = bg;
        e.loadingScreen = screen;
        e.replayButton = replay;
        activityUI->SetElements(e);
        controller = shell->AddComponent<InteractiveController>();
        controller->SetElements({activityUI, nullptr, nullptr});
    }

    FakeActivity* Add(std::string name, const TestNode& node, bool uiAtStart = false) {
        auto activity = std::make_unique<FakeActivity>(std::move(name), node, uiAtStart);
        FakeActivity* raw = activity.get();
        activities.push_back(std::move(activity));
        return raw;
    }

    // Starts the run: the activity scene is built and the controller starts its module.
    void Start(AppState state) {
        loading::ModuleProfile profile;
        profile.DisplayName = "Pump Check";
        AppController::Instance().SetModule(
            std::make_shared<loading::Module>(profile, std::move(activities)));
        AppController::Instance().SetAppState(state);
        tw.Step(3);
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->CurrentActivity(), nullptr);
    }

    // Frames in which the fake video's clock moves with the frame time.
    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-9; t += FRAME) {
            player->AdvanceMs(FRAME * 1000);
            tw.Step();
        }
    }

    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        for (double t = 0; t < maxSeconds; t += FRAME) {
            if (done())
                return true;
            Run(FRAME);
        }
        return done();
    }

    bool Called(const std::string& call) const {
        const auto& calls = player->Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    double TimeSeconds() const { return player->CurrentTimeMs() / 1000.0; }
    bool Ended() const { return tw.DumpTree().find("ModuleScreen") != std::string::npos; }

    cueplay::testing::TestWorld tw;
    core::AppFocusController* focus = nullptr;
    std::vector<std::unique_ptr<activities::ActivityBase>> activities;
    FakeMediaPlayer* player = nullptr;
    ui::Image* bg = nullptr;
    engine::Object* replay = nullptr;
    engine::Object* next = nullptr;
    ui::Text* toastText = nullptr;
    FeedbackToastUI* toast = nullptr;
    InteractiveController* controller = nullptr;
};

TEST_F(InteractiveControllerTest, AFirstCueAtZeroOpensPausedWithItsQuestionBuiltOnTheFirstFrame) {
    FakeActivity* a = Add("Gauge", Node({{0.0f, false, 0.0f}}), true);
    Start(AppState::Training);
    EXPECT_TRUE(Called("Open /videos/Gauge.mp4 autoplay"));
    Run(0.5);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(a->Generated, std::vector<int>{0});
    EXPECT_LT(TimeSeconds(), 0.2);
}

TEST_F(InteractiveControllerTest, ALoopingCueSendsTheVideoBackAtEachPassAndReportsEveryPass) {
    FakeActivity* a = Add("Loop", Node({{12.0f, true, 8.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    EXPECT_TRUE(Called("Seek 8000"));
    EXPECT_NEAR(TimeSeconds(), 8.0, 0.06);
    EXPECT_EQ(a->Generated, std::vector<int>{0});
    EXPECT_TRUE(player->IsPlaying());
    Run(1.0);
    EXPECT_LT(TimeSeconds(), 11.9) << "sent back to the loop start";
    ASSERT_TRUE(RunUntil([&] { return a->CueCalls.size() == 2; }, 6));
    EXPECT_EQ(a->Generated, std::vector<int>{0}) << "the question is built once";
}

TEST_F(InteractiveControllerTest, ANonLoopingCuePausesPastItsTriggerAndReplayGoesBackToTheLoopStart) {
    FakeActivity* a = Add("Valve", Node({{12.0f, false, 9.0f}}, 3, true));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return TimeSeconds() > 12.1; }));
    EXPECT_TRUE(a->CueCalls.empty()) << "12.1 s is within the 0.15 s grace";
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }, 1));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_GT(TimeSeconds(), 12.15);
    EXPECT_LT(TimeSeconds(), 12.3);
    EXPECT_TRUE(replay->IsActiveSelf());
    player->ClearCalls();
    controller->ReplayVideo();
    EXPECT_TRUE(Called("Seek 9000"));
    EXPECT_TRUE(Called("Play"));
    EXPECT_FALSE(replay->IsActiveSelf());
    Run(1.0);
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_TRUE(RunUntil([&] { return a->CueCalls.size() == 2; }, 5)) << "it stops at the cue again";
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(InteractiveControllerTest, ACueAtOrPastTheEndIsReachedNearTheEndOrWhenTheVideoFinishes) {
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
    Run(FRAME);
    EXPECT_EQ(toastText->GetText().find("Correct!"), 0u);
    EXPECT_TRUE(next->IsActiveSelf()) << "the toast of a solved cue offers next";
    EXPECT_EQ(a->Stopped, 1);
    EXPECT_EQ(controller->CuePointIndex(), 0);
    int destroyedBefore = a->Destroyed;
    Run(2.9);
    EXPECT_EQ(controller->CuePointIndex(), 0);
    EXPECT_EQ(a->Destroyed, destroyedBefore);
    player->ClearCalls();
    Run(0.2);
    EXPECT_EQ(controller->CuePointIndex(), 1);
    EXPECT_EQ(a->Destroyed, destroyedBefore + 1);
    EXPECT_TRUE(Called("Seek 2000"));
    EXPECT_FALSE(player->IsPlaying()) << "a non-looping cue leaves the video paused at its time";
    EXPECT_NEAR(TimeSeconds(), 2.0, 0.01);
}

TEST_F(InteractiveControllerTest, ATestRunGivesOneAttemptAndRecordsTheResponseAtItsQuestionIndex) {
    Add("First", Node({{1.0f, false, 0.0f}}, 3));
    FakeActivity* second = Add("Second", Node({{1.0f, false, 0.0f}}, 3));
    Start(AppState::Testing);
    auto* first = dynamic_cast<FakeActivity*>(controller->CurrentActivity());
    ASSERT_TRUE(RunUntil([&] { return !first->CueCalls.empty(); }));
    first->Answer(true);
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == second; }));
    ASSERT_TRUE(RunUntil([&] { return !second->CueCalls.empty(); }));
    second->Answer(false);
    Run(FRAME);
    EXPECT_EQ(toastText->GetText().find("Incorrect.\n1 of 1 attempts."), 0u) << toastText->GetText();
    auto attempt = scoring::SuspendData::Instance()->LastAttempt;
    ASSERT_TRUE(attempt);
    EXPECT_EQ(attempt->Responses, (std::vector<bool>{true, false}));
}

TEST_F(InteractiveControllerTest, TrainingCountsTheActivitysAttemptsAndTheLastOneEndsIt) {
    FakeActivity* a = Add("Tries", Node({{1.0f, false, 0.0f}}, 3));
    Add("After", Node({{1.0f, false, 0.0f}}, 3));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    for (int i = 1; i <= 2; ++i) {
        a->Answer(false);
        Run(0.7);  // a toast replacing another waits a moment
        EXPECT_EQ(toastText->GetText().find("Incorrect.\n" + std::to_string(i) + " of 3 attempts."), 0u)
            << toastText->GetText();
        EXPECT_FALSE(next->IsActiveSelf());
        EXPECT_EQ(a->Stopped, 0);
    }
    a->Answer(false);
    Run(0.7);
    EXPECT_EQ(a->Stopped, 1);
    EXPECT_TRUE(next->IsActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 1; }, 5));
}

TEST_F(InteractiveControllerTest, WaitingForTheVideosEndResumesItAndMovesOnOnceItFinished) {
    FakeActivity* a = Add("Tail", Node({{4.0f, false, 0.0f}}, 3, false, false));
    Add("After", Node({{1.0f, false, 0.0f}}));
    ASSERT_TRUE(a->WaitForVideoEnd);
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(true);
    Run(FRAME * 2);
    EXPECT_TRUE(player->IsPlaying()) << "resumed towards the end";
    Run(5.0);
    EXPECT_EQ(controller->ActivityIndex(), 0) << "toast gone, video still running";
    ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 1; }, 15));
    EXPECT_GE(player->Calls().size(), 1u);
}

TEST_F(InteractiveControllerTest, PreviousOnTheFirstActivityRestartsIt) {
    FakeActivity* a = Add("Only", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(false);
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
    EXPECT_DOUBLE_EQ(TimeSeconds(), pausedAt);
    focus->TabFocused();
    EXPECT_TRUE(player->IsPlaying());

    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }));
    a->Answer(true);
    Run(FRAME);
    ASSERT_GT(toast->ToastTimeRemaining(), 0.0f);
    focus->TabBlurred();
    focus->TabFocused();
    EXPECT_EQ(controller->ActivityIndex(), 1) << "no wait for the toast";
}

TEST_F(InteractiveControllerTest, AVideoChoiceThatWaitsForTheVideoEndMovesOnOnceItsToastIsGone) {
    FakeActivity* choice = Add("Clips", Node({{0.0f, false, 0.0f}}, 2, false, false));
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

}  // namespace
}  // namespace cueplay::playback
