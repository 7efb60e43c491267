/*
 * Drives a StreamVideoController against a scripted fake player and a real connection screen, then
 * checks both the calls the player received and what the screen shows. A load opens the player and
 * puts up the loading form; the player's events take effect on a later tw.Step(), where the
 * controller hides the screen, pauses, or switches to the error form. The player's script
 * therefore has to be set before the call it is meant to affect. A pending seek needs AdvanceMs()
 * and then a step before its result is visible.
 */
#include "video/StreamVideoController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/media/FakeMediaPlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "tests/support/TestWorld.h"

namespace cueplay::video {
namespace {

using media::FakeMediaPlayer;
using media::MediaEventKind;

class StreamVideoControllerTest : public ::testing::Test {
  protected:
    StreamVideoControllerTest() {
        auto& w = tw.World();
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        engine::Object* holder = w.CreateObject("LoadingScreen", root);
        overlay = w.CreateObject("Overlay", holder);
        engine::Object* loading = w.CreateObject("Loading", overlay);
        engine::Object* error = w.CreateObject("Error", overlay);
        cancel = w.CreateObject("Cancel", loading);
        retry = w.CreateObject("Retry", error);
        screen = holder->AddComponent<screens::ConnectionScreenController>();
        // The elements go in by position and the buttons have the same type, so the compiler would
        // not notice retry and cancel swapped; retry comes first.
        screen->SetElements({overlay, loading, error, retry, cancel, nullptr, nullptr, nullptr});
        overlay->SetActive(false);

        engine::Object* playerObject = w.CreateObject("ActivityVideo", root);
        player = playerObject->AddComponent<FakeMediaPlayer>();
        player->GetScript().durationMs = 8000;
        controller = playerObject->AddComponent<StreamVideoController>();
        controller->SetPlayer(player);
        controller->SetLoadingScreen(screen);
        tw.Step();
    }

    // Matches the whole logged string and counts from the last ClearCalls(), or from the start of
    // the test if there was none.
    int CountCalls(const std::string& call) const {
        const auto& calls = player->Calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    cueplay::testing::TestWorld tw;
    engine::Object* overlay = nullptr;
    engine::Object* cancel = nullptr;
    engine::Object* retry = nullptr;
    screens::ConnectionScreenController* screen = nullptr;
    FakeMediaPlayer* player = nullptr;
    StreamVideoController* controller = nullptr;
};

TEST_F(StreamVideoControllerTest, AVideoNotToPlayPausesOnItsFirstFrameOnceWhicheverEventComesFirst) {
    // Both rounds use the same controller, so the second one also proves that LoadVideo() rearms
    // the one-time pause.
    for (bool firstFrameFirst : {false, true}) {
        SCOPED_TRACE(firstFrameFirst ? "first frame, then started" : "started, then first frame");
        player->GetScript().firstFrameBeforeStarted = firstFrameFirst;
        player->ClearCalls();
        controller->LoadVideo("/videos/pump/intro_new.mp4", false, true);
        EXPECT_EQ(player->Calls().front(), "Open /videos/pump/intro_new.mp4 autoplay")
            << "always opened playing, paused later";
        EXPECT_TRUE(player->IsLooping());
        EXPECT_TRUE(screen->IsLoadingShown());
        EXPECT_TRUE(cancel->IsActiveSelf());
        tw.Step();
        EXPECT_TRUE(controller->IsFirstFrameReady());
        EXPECT_TRUE(controller->HasStarted());
        EXPECT_FALSE(screen->IsShown());
        EXPECT_FALSE(controller->IsPlaying());
        EXPECT_EQ(CountCalls("Pause"), 1);

        // A repeated load event hides the screen again but never pauses again.
        controller->Play();
        // Puts the loading form back up so that the repeated event has something to hide.
        screen->EnableLoading(nullptr);
        // Repeats the event that arrived second in this round; a pause tied to that arrival would
        // show up as a second call.
        player->Emit(firstFrameFirst ? MediaEventKind::Started : MediaEventKind::FirstFrameReady);
        tw.Step();
        EXPECT_FALSE(screen->IsShown());
        EXPECT_TRUE(controller->IsPlaying());
        EXPECT_EQ(CountCalls("Pause"), 1);
    }
    EXPECT_TRUE(tw.Logs().Contains("Event: Started, ActivityVideo"));
    EXPECT_TRUE(tw.Logs().Contains("Event: MetaDataReady, ActivityVideo"));
}

TEST_F(StreamVideoControllerTest, AnAutoplayVideoKeepsPlaying) {
    controller->LoadVideo("/videos/pump/step1_new.mp4", true, false);
    tw.Step();
    EXPECT_TRUE(controller->IsPlaying());
    EXPECT_FALSE(screen->IsShown());
    EXPECT_EQ(CountCalls("Pause"), 0);
    EXPECT_FLOAT_EQ(controller->Duration(), 8.0f);
    // 1500 ms of player time reads back as exactly 1.5 s because tw.Step() adds none of its own.
    player->AdvanceMs(1500);
    EXPECT_FLOAT_EQ(controller->Time(), 1.5f);
}

TEST_F(StreamVideoControllerTest, SeeksAreClampedAndShowTheLoadingScreenOnlyWhenAsked) {
    controller->LoadVideo("/v/a.mp4", true, false);
    tw.Step();
    // Drops the Open call so that the list below holds the seeks alone.
    player->ClearCalls();
    controller->Seek(-5, false);
    controller->Seek(100, false);
    controller->Seek(2.5f, false);
    // Seconds are clamped to the 8 s clip and then passed on as milliseconds: -5 becomes 0, 100
    // becomes 8000 and 2.5 becomes 2500.
    EXPECT_EQ(player->Calls(), (std::vector<std::string>{"Seek 0", "Seek 8000", "Seek 2500"}));
    EXPECT_FALSE(screen->IsShown());

    player->GetScript().seekLatencyMs = 200;
    controller->Seek(4, true);
    EXPECT_TRUE(screen->IsLoadingShown());
    tw.Step();
    EXPECT_TRUE(screen->IsLoadingShown()) << "still seeking";
    player->AdvanceMs(200);
    tw.Step();
    EXPECT_FALSE(screen->IsShown());
}

TEST_F(StreamVideoControllerTest, PauseDuringASeekWaitsForItAndPlayCancelsIt) {
    controller->LoadVideo("/v/a.mp4", true, false);
    tw.Step();
    player->GetScript().seekLatencyMs = 100;

    controller->Seek(3, false);
    controller->Pause();
    // The pause is held back while the seek to 3 s is pending, so the player has not been told and
    // still plays.
    EXPECT_EQ(CountCalls("Pause"), 0);
    EXPECT_TRUE(controller->IsPlaying());
    player->AdvanceMs(100);
    tw.Step();
    EXPECT_EQ(CountCalls("Pause"), 1);
    EXPECT_FALSE(controller->IsPlaying());

    controller->Play();
    controller->Seek(5, false);
    controller->Pause();
    // Play() drops the pause that was waiting. The count stays at the 1 left by the first half,
    // since the calls were not cleared.
    controller->Play();
    player->AdvanceMs(100);
    tw.Step();
    EXPECT_EQ(CountCalls("Pause"), 1);
    EXPECT_TRUE(controller->IsPlaying());
}

TEST_F(StreamVideoControllerTest, CancelShowsTheErrorScreenAndRetryReloadsWithTheSameFlags) {
    // The open is left pending, so no event can hide the loading form before the cancel.
    player->GetScript().autoCompleteOpen = false;
    controller->LoadVideo("http://127.0.0.1:9/videos/pump/a_new.mp4", false, true);
    tw.Step(3);
    ASSERT_TRUE(screen->IsLoadingShown());

    screen->CancelLoading();
    EXPECT_FALSE(player->HasVideo());
    EXPECT_EQ(player->Calls().back(), "Close");
    EXPECT_TRUE(screen->IsErrorShown());
    EXPECT_TRUE(retry->IsActiveSelf());
    EXPECT_FALSE(controller->IsFirstFrameReady());

    player->GetScript().autoCompleteOpen = true;
    // Clears the flag on the player itself, so looping after the retry can only come from the
    // flags the controller kept.
    player->SetLooping(false);
    player->ClearCalls();
    screen->OnRetryClick();
    EXPECT_EQ(player->Calls().front(), "Open http://127.0.0.1:9/videos/pump/a_new.mp4 autoplay");
    EXPECT_TRUE(player->IsLooping());
    tw.Step();
    EXPECT_FALSE(screen->IsShown());
    EXPECT_FALSE(controller->IsPlaying()) << "still paused on the first frame: autoplay was off";
}

TEST_F(StreamVideoControllerTest, APlayerErrorOffersARetryAndNothingElseChanges) {
    player->GetScript().openError = media::MediaErrorCode::LoadFailed;
    controller->LoadVideo("/v/missing.mp4", true, false);
    tw.Step();
    EXPECT_TRUE(screen->IsErrorShown());
    EXPECT_TRUE(retry->IsActiveSelf());
    EXPECT_FALSE(controller->IsFirstFrameReady());
    EXPECT_TRUE(tw.Logs().Contains("Event: Error, ActivityVideo"));

    player->GetScript().openError = media::MediaErrorCode::None;
    screen->OnRetryClick();
    tw.Step();
    EXPECT_TRUE(controller->IsFirstFrameReady());
    EXPECT_FALSE(screen->IsShown());
}

TEST_F(StreamVideoControllerTest, WithoutALoadingScreenFailuresAreOnlyLogged) {
    // The screen object still exists but the controller no longer holds it, so it must stay hidden
    // through both the failure and Stop().
    controller->SetLoadingScreen(nullptr);
    player->GetScript().openError = media::MediaErrorCode::FileNotFound;
    controller->LoadVideo("/v/missing.mp4", true, false);
    tw.Step();
    EXPECT_FALSE(screen->IsShown());
    EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Warning, "FileNotFound"));
    controller->Stop();
    EXPECT_FALSE(screen->IsShown());
}

TEST_F(StreamVideoControllerTest, ADestroyedControllerStopsListening) {
    // Only the controller component is destroyed. Its player lives on and is opened directly, so a
    // callback left registered would log a Started event.
    tw.World().Destroy(controller);
    tw.Step();
    player->OpenVideo("/v/a.mp4", true);
    tw.Step();
    EXPECT_FALSE(tw.Logs().Contains("Event: Started"));
}

}  // namespace
}  // namespace cueplay::video
