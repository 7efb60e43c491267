/*
 * Checks a media player whose loading, clock, seeks and failures follow a script set by the test,
 * so results don't depend on real files or real time. A test edits the script, calls the player,
 * moves the video clock with AdvanceMs and then steps the world, which is when load, seek and end
 * events reach the log. State such as position or IsFinished changes with the call itself, before
 * the event is reported. The later tests cover surfaces that show a player's picture, cloning, and
 * putting this player behind the media backend.
 */
#include "platform/media/FakeMediaPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/engine/World.h"
#include "platform/media/VideoSurface.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace cueplay::media {
namespace {

using testing::EventLog;

// The world owns the player, so the fixture keeps a plain pointer and doesn't delete it. The log
// is attached before anything is opened and so sees the first load in full.
class FakeMediaPlayerTest : public ::testing::Test {
  protected:
    FakeMediaPlayerTest() {
        player = tw.World().CreateObject("Player")->AddComponent<FakeMediaPlayer>();
        // The end, the clamped seek and the looped position below all follow from this length.
        player->GetScript().durationMs = 1000;
        events.Attach(*player);
    }
    cueplay::testing::TestWorld tw;
    FakeMediaPlayer* player = nullptr;
    EventLog events;
};

TEST_F(FakeMediaPlayerTest, LoadEventsComeFromThePollInTheScriptedOrder) {
    player->OpenVideo("/v/a.mp4", true);
    EXPECT_TRUE(events.entries.empty());
    tw.Step();
    EXPECT_EQ(events.Describe(), "MetaDataReady Started FirstFrameReady ");

    events.entries.clear();
    // The script is read for the next open, so changing it between two opens changes only the
    // second load.
    player->GetScript().firstFrameBeforeStarted = true;
    player->OpenVideo("/v/b.mp4", true);
    tw.Step();
    EXPECT_EQ(events.Describe(), "Closing MetaDataReady FirstFrameReady Started ");

    events.entries.clear();
    // Without autoplay the load stops at the first frame, and Started is held back until Play().
    player->OpenVideo("/v/c.mp4", false);
    tw.Step();
    EXPECT_EQ(events.Describe(), "Closing MetaDataReady FirstFrameReady ");
    player->Play();
    tw.Step();
    EXPECT_EQ(events.Describe(), "Closing MetaDataReady FirstFrameReady Started ");
    // Only calls made on the player are recorded. The closing caused by opening over another video
    // leaves an event but no entry here.
    EXPECT_EQ(player->Calls(), (std::vector<std::string>{"Open /v/a.mp4 autoplay", "Open /v/b.mp4 autoplay",
                                                         "Open /v/c.mp4 paused", "Play"}));
}

TEST_F(FakeMediaPlayerTest, ClockMovesPlaybackToTheEndOrAround) {
    player->OpenVideo("/v/a.mp4", true);
    tw.Step();
    player->AdvanceMs(400);
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 400);
    player->Pause();
    // A paused player ignores the clock, so the position stays at 400.
    player->AdvanceMs(400);
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 400);
    player->Play();
    // 400 + 700 = 1100 passes the end, so the position is held at 1000 and playback stops.
    player->AdvanceMs(700);
    EXPECT_TRUE(player->IsFinished());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 1000);
    tw.Step();
    EXPECT_TRUE(events.Has(MediaEventKind::FinishedPlaying));

    player->SetLooping(true);
    // Playing from the finished state rewinds to 0 at once.
    player->Play();
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 0);
    // With looping on, 1250 wraps past the 1000 ms length to 250 and playback goes on.
    player->AdvanceMs(1250);
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 250);
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(FakeMediaPlayerTest, PlaybackRateScalesTheVideoClockWithinItsLimits) {
    player->SetPlaybackRate(2.5);
    player->OpenVideo("/v/a.mp4", true);
    tw.Step();
    player->AdvanceMs(100);
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 250);
    // A new rate applies only to time still to come: 100 × 2.5 = 250, then 100 × 0.5 adds 50 to
    // make 300.
    player->SetPlaybackRate(0.5);
    player->AdvanceMs(100);
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 300);
    // Zero and negative rates become the minimum. NaN compares false with everything and would
    // slip through a plain range check, so it has its own result, 1.0.
    for (auto [asked, kept] : {std::pair{0.0, MediaPlayer::MIN_RATE}, std::pair{-3.0, MediaPlayer::MIN_RATE},
                               std::pair{100.0, MediaPlayer::MAX_RATE}, std::pair{std::nan(""), 1.0}}) {
        player->SetPlaybackRate(asked);
        EXPECT_DOUBLE_EQ(player->PlaybackRate(), kept) << asked;
    }
}

TEST_F(FakeMediaPlayerTest, SeeksFinishWhenTheirLatencyHasPassed) {
    player->GetScript().seekLatencyMs = 100;
    player->OpenVideo("/v/a.mp4", false);
    tw.Step();
    // A target beyond the end is clamped to 1000, and that position is reported while the seek is
    // still running.
    player->Seek(5000);
    EXPECT_TRUE(player->IsSeeking());
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 1000);
    // Stepping the world doesn't use up the seek latency. Only AdvanceMs does, even while the
    // player is paused.
    tw.Step();
    EXPECT_FALSE(events.Has(MediaEventKind::FinishedSeeking));
    player->AdvanceMs(100);
    tw.Step();
    EXPECT_TRUE(events.Has(MediaEventKind::FinishedSeeking));
    EXPECT_FALSE(player->IsSeeking());
    EXPECT_DOUBLE_EQ(player->CurrentTimeMs(), 1000);
}

TEST_F(FakeMediaPlayerTest, ScriptedFailuresAndManualCompletion) {
    player->GetScript().openError = MediaErrorCode::LoadFailed;
    player->OpenVideo("http://127.0.0.1/x.mp4", true);
    tw.Step();
    ASSERT_EQ(events.entries.size(), 1u);
    EXPECT_EQ(events.entries[0].code, MediaErrorCode::LoadFailed);
    EXPECT_FALSE(player->HasVideo());

    events.entries.clear();
    player->GetScript().openError = MediaErrorCode::None;
    // Holds the load open until CompleteOpen(), so steps alone bring no events and the duration
    // stays 0.
    player->GetScript().autoCompleteOpen = false;
    // This overload takes no location and reuses the last one, here the one that failed.
    player->OpenVideo(true);
    EXPECT_EQ(player->OpenedLocation(), "http://127.0.0.1/x.mp4");
    tw.Step(3);
    EXPECT_TRUE(events.entries.empty());
    EXPECT_DOUBLE_EQ(player->DurationMs(), 0);
    player->CompleteOpen();
    tw.Step();
    EXPECT_EQ(events.Describe(), "MetaDataReady Started FirstFrameReady ");
    EXPECT_DOUBLE_EQ(player->DurationMs(), 1000);
}

TEST_F(FakeMediaPlayerTest, ASurfaceShowsItsPlayersPictureAndLetsGoOfADestroyedOne) {
    auto* surface = tw.World().CreateObject("Surface")->AddComponent<VideoSurface>(player);
    EXPECT_FALSE(surface->HasPicture());
    player->OpenVideo("/v/a.mp4", true);
    EXPECT_EQ(surface->Texture(), player->FrameTexture());
    EXPECT_TRUE(surface->HasPicture());

    // A surface without a source still has a texture, so whoever draws it needs no null check;
    // HasPicture() tells the difference.
    surface->SetSource(nullptr);
    ASSERT_NE(surface->Texture(), nullptr);
    EXPECT_FALSE(surface->HasPicture());

    surface->SetSource(player);
    tw.World().Destroy(player->GetObject());
    // Destruction is deferred to the step, after which the surface reads its source as null
    // instead of a dangling pointer.
    tw.Step();
    EXPECT_EQ(surface->Source(), nullptr);
    EXPECT_FALSE(surface->HasPicture());
}

TEST_F(FakeMediaPlayerTest, ClonedPlayersAndSurfacesAreIndependent) {
    auto* templ = tw.World().CreateObject("ChoiceTemplate");
    templ->SetActive(false);
    auto* fake = templ->AddComponent<FakeMediaPlayer>();
    fake->GetScript().durationMs = 3000;
    auto* surface = templ->AddComponent<VideoSurface>(fake);
    surface->SetCrop({0, 0, 0.5f, 1});

    std::vector<engine::Object*> clones;
    for (int i = 0; i < 2; ++i) {
        clones.push_back(tw.World().Clone(templ));
        clones.back()->SetActive(true);
    }
    auto* a = clones[0]->GetComponent<FakeMediaPlayer>();
    auto* b = clones[1]->GetComponent<FakeMediaPlayer>();
    auto* surfaceA = clones[0]->GetComponent<VideoSurface>();
    auto* surfaceB = clones[1]->GetComponent<VideoSurface>();
    // The template's surface points at the template's player. Cloning redirects that reference to
    // the player on the same clone.
    EXPECT_EQ(surfaceA->Source(), a);
    EXPECT_EQ(surfaceB->Source(), b);
    EXPECT_NE(a->FrameTexture(), b->FrameTexture());
    EXPECT_DOUBLE_EQ(b->GetScript().durationMs, 3000);
    a->OpenVideo("/v/a.mp4", true);
    tw.Step();
    ASSERT_NE(surfaceA->Image()->Sprite(), nullptr);
    ASSERT_NE(surfaceB->Image()->Sprite(), nullptr);
    EXPECT_NE(surfaceA->Image()->Sprite(), surfaceB->Image()->Sprite());
    EXPECT_EQ(surfaceA->Image()->Sprite()->texture, a->FrameTexture());
    // The crop keeps half the width, so 8 comes from a frame 16 wide. The other clone has opened
    // nothing and has a sprite of width 0.
    EXPECT_FLOAT_EQ(surfaceA->Image()->Sprite()->rect.width, 8);
    EXPECT_FLOAT_EQ(surfaceB->Image()->Sprite()->rect.width, 0);
    EXPECT_TRUE(b->Calls().empty());
}

TEST(MediaBackendTest, TestsCanSwapInTheFake) {
    cueplay::testing::TestWorld tw;
    MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> MediaPlayer* {
        return o.AddComponent<FakeMediaPlayer>();
    };
    auto* object = tw.World().CreateObject("Player");
    // The cast gives null both for a missing player and for one of another type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<FakeMediaPlayer*>(MediaBackend::AddMediaPlayer(*object)), nullptr);
}

}  // namespace
}  // namespace cueplay::media
