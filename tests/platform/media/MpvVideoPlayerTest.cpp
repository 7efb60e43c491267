/*
 * Plays a short clip through an MpvVideoPlayer component in a stepped test world and checks what
 * its events and getters report. The fixture's subscriptions turn callbacks into lists: log holds
 * event names in arrival order, errors the messages and frames the frame indices. Tests give a
 * command, step the world until an entry or a state appears, then read the player. The lists grow
 * for the whole test, so a test that expects the same event twice must clear log or count entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/World.h"
#include "platform/media/MpvVideoPlayer.h"
#include "tests/platform/media/MediaTestSupport.h"

namespace cueplay::media {
namespace {

using testing::CLIP_DURATION_MS;
using testing::FRAME_MS;
using testing::PumpFor;
using testing::PumpUntil;
using testing::ShortClip;

class MpvVideoPlayerTest : public ::testing::Test {
  protected:
    MpvVideoPlayerTest() {
        MediaBackend::Current().AudioOutput = false;
        player = tw.World().CreateObject("VideoPlayer")->AddComponent<MpvVideoPlayer>();
        player->OnPrepareCompleted.Subscribe([this](VideoPlayer&) { log.push_back("prepared"); });
        player->OnStarted.Subscribe([this](VideoPlayer&) { log.push_back("started"); });
        player->OnSeekCompleted.Subscribe([this](VideoPlayer&) { log.push_back("seeked"); });
        player->OnErrorReceived.Subscribe([this](VideoPlayer&, const std::string& message) {
            log.push_back("error");
            errors.push_back(message);
        });
        player->OnFrameReady.Subscribe([this](VideoPlayer&, int64_t index) { frames.push_back(index); });
        player->SetSource(VideoSource::Url);
        player->SetUrl(ShortClip());
    }

    // Searches the whole history, so an event from an earlier phase also counts; clear log first
    // to wait for a fresh one.
    bool Saw(const std::string& what) const { return std::find(log.begin(), log.end(), what) != log.end(); }
    bool WaitFor(const std::string& what) {
        return PumpUntil(tw, [&] { return Saw(what); });
    }

    cueplay::testing::TestWorld tw;
    MpvVideoPlayer* player = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> errors;
    std::vector<int64_t> frames;
};

TEST_F(MpvVideoPlayerTest, PrepareShowsTheFirstFrameAndWaitsForPlay) {
    // -1 stands for no frame shown, both before opening and after Stop.
    EXPECT_EQ(player->Frame(), -1);
    player->Prepare();
    ASSERT_TRUE(WaitFor("prepared"));
    // Gives playback 0.2 s in which it could wrongly start by itself; without this wait the checks
    // below could pass too early.
    PumpFor(tw, 0.2);
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(Saw("started"));
    EXPECT_EQ(player->Frame(), 0);
    EXPECT_NEAR(player->Length() * 1000, CLIP_DURATION_MS, FRAME_MS);
    EXPECT_EQ(player->FrameTexture()->Width(), 320);

    player->Play();
    ASSERT_TRUE(WaitFor("started"));
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->Time() > 0.3; }));
    EXPECT_TRUE(player->IsPlaying());
    // Frame 5 leaves slack: at 30 frames a second, 0.3 s is about frame 9.
    EXPECT_GT(player->Frame(), 5);
}

TEST_F(MpvVideoPlayerTest, FrameReadyEventsFollowTheSwitch) {
    player->SetSendFrameReadyEvents(true);
    player->Play();
    ASSERT_TRUE(WaitFor("started"));
    ASSERT_TRUE(PumpUntil(tw, [&] { return frames.size() >= 10; }));
    // Equal neighbours are allowed here, so the check after the loop is what proves that the index
    // moves on.
    for (size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(frames[i], frames[i - 1]);
    EXPECT_GT(frames.back(), frames.front());

    player->SetSendFrameReadyEvents(false);
    // One step lets an event already under way arrive before the list is emptied.
    tw.Step();
    frames.clear();
    PumpFor(tw, 0.3);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MpvVideoPlayerTest, SetTimeSeeksExactlyAndReportsCompletion) {
    player->Prepare();
    ASSERT_TRUE(WaitFor("prepared"));
    player->SetTime(1.4);
    ASSERT_TRUE(WaitFor("seeked"));
    EXPECT_NEAR(player->Time(), 1.4, FRAME_MS / 1000);
    // 1.4 s at 30 frames a second is frame 42, give or take one for rounding.
    EXPECT_NEAR(static_cast<double>(player->Frame()), 42, 1);
}

TEST_F(MpvVideoPlayerTest, StopClosesAndPlayOpensAgainFromTheStart) {
    player->Play();
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->Time() > 0.5; }));
    player->Stop();
    EXPECT_FALSE(player->IsPrepared());
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Frame(), -1);
    // Without this, "started" from the first run would end the wait at once and the exact
    // comparison below would see both runs.
    log.clear();
    player->Play();
    ASSERT_TRUE(WaitFor("started"));
    // Playback had passed 0.5 s before Stop, so a smaller time shows that it did not resume there.
    EXPECT_LT(player->Time(), 0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"prepared", "started"}));
}

TEST_F(MpvVideoPlayerTest, LoopingAndTrackVolume) {
    player->SetLooping(true);
    player->SetDirectAudioVolume(0, 0.0f);
    EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(0), 0.0f);
    // Track 1 was not touched and keeps full volume, so the setting is per track.
    EXPECT_FLOAT_EQ(player->GetDirectAudioVolume(1), 1.0f);
    player->Play();
    ASSERT_TRUE(WaitFor("started"));
    // Starts close to the end so the wrap comes soon; after this, a time below 1.0 can only come
    // from looping.
    player->SetTime(1.8);
    ASSERT_TRUE(WaitFor("seeked"));
    ASSERT_TRUE(PumpUntil(tw, [&] { return player->Time() < 1.0; }));
    EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MpvVideoPlayerTest, ErrorsCarryAMessage) {
    player->SetUrl("/nonexistent/clip.mp4");
    player->Play();
    ASSERT_TRUE(WaitFor("error"));
    EXPECT_NE(errors[0].find("/nonexistent/clip.mp4"), std::string::npos) << errors[0];
    EXPECT_FALSE(player->IsPlaying());

    // The bad URL is still set, but with this source it is not used, hence the different message.
    player->SetSource(VideoSource::VideoClip);
    player->Prepare();
    // Counts messages because log already holds "error" from the first failure.
    ASSERT_TRUE(PumpUntil(tw, [&] { return errors.size() == 2; }));
    EXPECT_EQ(errors[1], "no video URL set");
}

TEST_F(MpvVideoPlayerTest, ReleasingTheTargetDropsThePicture) {
    player->Prepare();
    ASSERT_TRUE(WaitFor("prepared"));
    auto texture = player->FrameTexture();
    player->ReleaseTargetTexture();
    EXPECT_EQ(texture->Width(), 0);
    // Releasing empties the texture but keeps the object, so whoever holds it sees the picture
    // return when playback starts.
    EXPECT_EQ(player->FrameTexture(), texture);
    player->Play();
    ASSERT_TRUE(PumpUntil(tw, [&] { return texture->Width() == 320; }));
}

}  // namespace
}  // namespace cueplay::media
