#include <gtest/gtest.h>

#include "tests/playback/ControllerFixture.h"

namespace cueplay::playback::testing {
namespace {

// The controller itself stops the video at the first cue point when the cue is at 0 s (the video
// opens paused there) or the step skips its intro (it is sent to the cue and paused): the video is
// then never seen playing past the cue, and the question must open all the same.
struct HoldCase {
    const char* name;
    CuePoint cue;
    bool skipStart;
    bool uiAtStart;
    double opensAt;
    bool playsOn;  // a looping cue sends the video back to its loop start and plays
};

void PrintTo(const HoldCase& c, std::ostream* os) {
    *os << c.name;
}

TestNode HoldNode(const HoldCase& c) {
    TestNode node = Node({c.cue}, 3, true);
    node.Videos[0].skipVideoStart = c.skipStart;
    return node;
}

class AQuestionHeldAtItsFirstCue : public InteractiveControllerTest,
                                   public ::testing::WithParamInterface<HoldCase> {};

TEST_P(AQuestionHeldAtItsFirstCue, OpensThere) {
    const HoldCase& c = GetParam();
    FakeActivity* a = Add("Held", HoldNode(c), c.uiAtStart);
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }, 3)) << "the cue point is reached";
    EXPECT_EQ(a->Generated, std::vector<int>{0});
    EXPECT_NEAR(TimeSeconds(), c.opensAt, 0.06);
    EXPECT_EQ(player->IsPlaying(), c.playsOn);
    EXPECT_EQ(replay->IsActiveSelf(), !c.cue.Loops) << "a paused cue offers the replay";
    Run(1.0);
    EXPECT_EQ(a->Generated, std::vector<int>{0}) << "built once";
    a->Answer(true);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }, 5)) << "answered, the run goes on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AQuestionHeldAtItsFirstCue,
    ::testing::Values(HoldCase{"CueAtZero", {0.0f, false, 0.0f}, false, false, 0.0, false},
                      HoldCase{"SkippedIntro", {4.0f, false, 1.0f}, true, false, 4.0, false},
                      HoldCase{"SkippedIntroUIAtStart", {4.0f, false, 1.0f}, true, true, 4.0, false},
                      HoldCase{"SkippedIntroLooping", {4.0f, true, 2.0f}, true, false, 2.0, true}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return info.param.name; });

TEST_F(InteractiveControllerTest, AfterASkippedIntroReplayAndLoopsMayGoBackBeforeTheCue) {
    FakeActivity* a = Add("Skip", HoldNode({"", {4.0f, false, 1.0f}, true, false, 4.0, false}));
    Start(AppState::Training);
    ASSERT_TRUE(RunUntil([&] { return !a->CueCalls.empty(); }, 3));
    controller->ReplayVideo();
    Run(1.0);
    EXPECT_TRUE(player->IsPlaying()) << "not sent to the cue again";
    EXPECT_NEAR(TimeSeconds(), 2.0, 0.1);
    ASSERT_TRUE(RunUntil([&] { return a->CueCalls.size() == 2; }, 5));
    EXPECT_FALSE(player->IsPlaying());
}

// The same on libmpv with a clip the build made: the real player's event order and seek timing.
class CueHoldOnLibmpvTest : public InteractiveControllerTest {
  protected:
    CueHoldOnLibmpvTest() { realPlayer = true; }
};

TEST_F(CueHoldOnLibmpvTest, ACueAtZeroAndASkippedIntroOpenTheirQuestions) {
    const HoldCase cases[] = {{"CueAtZero", {0.0f, false, 0.0f}, false, false, 0.0, false},
                              {"SkippedIntro", {1.0f, false, 0.0f}, true, false, 1.0, false}};
    std::vector<FakeActivity*> steps;
    for (const HoldCase& c : cases) {
        steps.push_back(Add(c.name, HoldNode(c), c.uiAtStart));
        steps.back()->VideoPaths = std::vector<std::string>{media::testing::ShortClip()};
    }
    Start(AppState::Training);
    for (size_t i = 0; i < steps.size(); ++i) {
        FakeActivity* a = steps[i];
        ASSERT_TRUE(media::testing::PumpUntil(tw, [&] { return controller->CurrentActivity() == a; }));
        ASSERT_TRUE(media::testing::PumpUntil(tw, [&] { return !a->CueCalls.empty(); })) << a->Name;
        EXPECT_EQ(a->Generated, std::vector<int>{0}) << a->Name;
        media::testing::PumpFor(tw, 0.3);
        EXPECT_FALSE(videoPlayer->IsPlaying()) << a->Name;
        EXPECT_NEAR(videoPlayer->Time(), cases[i].opensAt, 0.15) << a->Name;
        a->Answer(true);
    }
    EXPECT_TRUE(media::testing::PumpUntil(tw, [&] { return Ended(); }));
}

}  // namespace
}  // namespace cueplay::playback::testing
