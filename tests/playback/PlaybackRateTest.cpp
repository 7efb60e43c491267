// The playback rate changes how fast the picture moves, never where a lesson stops: cue points are
// in the video's own time, so at every rate a cue is taken in the first frame whose picture is past
// its trigger, and the rate chosen holds for the players made later and for the next start.

#include <gtest/gtest.h>

#include "platform/storage/PreferenceStore.h"
#include "tests/playback/ControllerFixture.h"
#include "video/PlaybackRate.h"

namespace cueplay::playback::testing {
namespace {

using RateTest = ControllerWithOwnPreferences;

struct RateCase {
    double rate;
    bool loops;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.rate << (c.loops ? " looping" : " stopping");
}

class ACueAtEveryRate : public RateTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ACueAtEveryRate, IsTakenWithinOneFrameOfItsTrigger) {
    const RateCase& c = GetParam();
    FakeActivity* a = Add("Rated", Node({{3.0f, c.loops, 1.0f}}));
    Start(AppState::Training);
    video::PlaybackRate::Choose(tw.World(), c.rate);
    ASSERT_DOUBLE_EQ(player->PlaybackRate(), c.rate);
    // The controller's trigger, in video time: a stopping cue once the picture is past it, a
    // looping one just before it so the loop is seamless.
    const double trigger = c.loops ? 3.0 - 0.1 : 3.0 + 0.15;
    double seen = -1;
    for (int frame = 0; frame < 400 && a->CueCalls.empty(); ++frame) {
        player->AdvanceMs(FRAME * 1000);
        seen = TimeSeconds();
        tw.Step();
    }
    ASSERT_EQ(a->CueCalls, std::vector<int>{0}) << "reached once";
    EXPECT_GT(seen, trigger);
    EXPECT_LE(seen, trigger + c.rate * FRAME + 1e-6) << "a frame of video at this rate at most";
    Run(FRAME);
    if (c.loops) {
        EXPECT_TRUE(player->IsPlaying());
        EXPECT_LT(TimeSeconds(), 1.0 + c.rate * FRAME * 2 + 1e-6) << "back at the loop start";
    } else {
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_NEAR(TimeSeconds(), seen, 1e-6) << "stopped where it was taken";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, ACueAtEveryRate,
                         ::testing::Values(RateCase{0.75, false}, RateCase{1.0, false}, RateCase{1.25, false},
                                           RateCase{1.5, false}, RateCase{0.75, true}, RateCase{1.0, true},
                                           RateCase{1.25, true}, RateCase{1.5, true}));

TEST_F(RateTest, TheChosenRateHoldsForLaterPlayersAndTheNextStart) {
    Add("First", Node({{3.0f, false, 0.0f}}));
    Start(AppState::Training);
    EXPECT_DOUBLE_EQ(video::PlaybackRate::Remembered(), 1.0) << "normal speed until one is chosen";
    double rate = 1.0;
    for (double expected : {1.25, 1.5, 0.75, 1.0, 1.25}) {
        rate = video::PlaybackRate::Next(rate);
        EXPECT_DOUBLE_EQ(rate, expected);
    }
    video::PlaybackRate::Choose(tw.World(), rate);
    media::MediaPlayer* later = media::MediaBackend::AddMediaPlayer(*tw.World().CreateObject("Later"));
    EXPECT_DOUBLE_EQ(later->PlaybackRate(), 1.25) << "a player made after the choice";
    storage::PreferenceStore nextStart(folder / "preferences.json");
    EXPECT_EQ(nextStart.GetInt(video::PlaybackRate::PREFERENCE_KEY), 125);
    // A value no control offers (a hand-edited file) is not taken.
    storage::PreferenceStore::Instance().SetInt(video::PlaybackRate::PREFERENCE_KEY, 1000);
    EXPECT_DOUBLE_EQ(video::PlaybackRate::Remembered(), 1.0);
    EXPECT_EQ(video::PlaybackRate::Label(1.25), "1.25\xC3\x97");
    EXPECT_EQ(video::PlaybackRate::Label(1.0), "1\xC3\x97");
}

}  // namespace
}  // namespace cueplay::playback::testing
