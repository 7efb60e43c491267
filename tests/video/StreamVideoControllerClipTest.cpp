/*
 * Runs the stream controller against the real media player and checks how it works with the
 * loading and error screen. Playback events arrive in real time here, so the tests pump the world
 * until a condition holds instead of counting frames. The fixture wires player, controller and
 * screen together and waits for initialisation before a test loads anything.
 */
#include <gtest/gtest.h>

#include "platform/media/MediaBackend.h"
#include "platform/media/MediaPlayer.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TestWorld.h"
#include "video/StreamVideoController.h"

namespace cueplay::video {
namespace {

using media::testing::PumpFor;
using media::testing::PumpUntil;

// The controller on libmpv with a clip the build generated: the real player's event order and
// timing, not a script.
class StreamVideoControllerClipTest : public ::testing::Test {
  protected:
    StreamVideoControllerClipTest() {
        auto& w = tw.World();
        media::MediaBackend::Current().AudioOutput = false;
        engine::Object* holder = w.CreateObject("LoadingScreen");
        overlay = w.CreateObject("Overlay", holder);
        engine::Object* loading = w.CreateObject("Loading", overlay);
        engine::Object* error = w.CreateObject("Error", overlay);
        screen = holder->AddComponent<screens::ConnectionScreenController>();
        screen->SetElements({overlay, loading, error, nullptr, nullptr, nullptr, nullptr, nullptr});
        // The overlay starts hidden, so a screen seen later was brought up by the controller.
        overlay->SetActive(false);
        engine::Object* playerObject = w.CreateObject("ClipVideo");
        player = media::MediaBackend::AddMediaPlayer(*playerObject);
        controller = playerObject->AddComponent<StreamVideoController>();
        controller->SetPlayer(player);
        controller->SetLoadingScreen(screen);
        // An ASSERT cannot be used in a constructor, as it returns from the enclosing function
        // with a value-less failure, so a timeout is recorded here and the test body still runs.
        EXPECT_TRUE(PumpUntil(tw, [&] { return controller->IsInitialized(); }));
    }

    std::string PlayerEvents() {
        std::string events;
        for (const engine::LogEntry& e : tw.Logs().Entries())
            if (e.Text.rfind("Event: ", 0) == 0)
                events += "\n  " + e.Text;
        return events.empty() ? " nothing" : events;
    }

    cueplay::testing::TestWorld tw;
    engine::Object* overlay = nullptr;
    screens::ConnectionScreenController* screen = nullptr;
    media::MediaPlayer* player = nullptr;
    StreamVideoController* controller = nullptr;
};

TEST_F(StreamVideoControllerClipTest, AClipNotToPlayStopsOnItsFirstFrameThenSeeksAndPlays) {
    const std::string clip = media::testing::ShortClip();
    // Stops if making the clip recorded a failure; one left by the fixture's constructor counts
    // too.
    ASSERT_FALSE(HasFailure()) << "nothing to play";
    controller->LoadVideo(clip, false, false);
    EXPECT_TRUE(screen->IsLoadingShown());
    ASSERT_TRUE(PumpUntil(tw, [&] { return controller->IsFirstFrameReady() && controller->HasStarted(); }))
        << "what the player reported:" << PlayerEvents();
    EXPECT_FALSE(screen->IsShown());
    // Lets 0.3 s go by so that a clip wrongly left running would be past the 0.2 s limit checked
    // below.
    PumpFor(tw, 0.3);
    EXPECT_FALSE(controller->IsPlaying());
    EXPECT_LT(controller->Time(), 0.2f);
    EXPECT_NEAR(controller->Duration(), 2.0f, 0.1f);

    controller->Seek(1.0f, true);
    EXPECT_TRUE(screen->IsLoadingShown());
    // The loading screen stays up while the seek is under way, so the time is read only once it
    // has gone.
    ASSERT_TRUE(PumpUntil(tw, [&] { return !screen->IsShown(); }));
    EXPECT_NEAR(controller->Time(), 1.0f, 0.05f);
    EXPECT_FALSE(controller->IsPlaying());

    controller->Play();
    // Playback goes on from 1.0 s in a clip of about 2 s, so the end is roughly a second away.
    ASSERT_TRUE(PumpUntil(tw, [&] { return controller->IsVideoFinished(); }));
    EXPECT_TRUE(tw.Logs().Contains("Event: FinishedSeeking, ClipVideo"));
}

TEST_F(StreamVideoControllerClipTest, AMissingFileShowsTheErrorScreen) {
    controller->LoadVideo("/nonexistent/cueplay/clip_new.mp4", true, false);
    ASSERT_TRUE(PumpUntil(tw, [&] { return screen->IsErrorShown(); }));
    EXPECT_FALSE(controller->IsFirstFrameReady());
}

}  // namespace
}  // namespace cueplay::video
