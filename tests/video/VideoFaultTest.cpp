#include <gtest/gtest.h>

#include <filesystem>

#include "devserver/DevServer.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaPlayer.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TestWorld.h"
#include "video/StreamVideoController.h"

// A step's video streamed on libmpv from a content host that misbehaves on command: the learner
// gets the error form with its retry instead of a ring that spins for ever, and the retry plays the
// video once the host behaves.
namespace cueplay::video {
namespace {

using devserver::Fault;
using media::testing::PumpUntil;

TEST(VideoFaultTest, StreamedVideo) {
    std::filesystem::path host =
        std::filesystem::temp_directory_path() / ("cueplay-video-faults-" + std::to_string(::getpid()));
    std::filesystem::create_directories(host / "videos" / "pump");
    std::filesystem::copy_file(media::testing::ShortClip(), host / "videos" / "pump" / "step1_new.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    devserver::DevServerOptions options;
    options.ContentDir = host.string();
    devserver::DevServer server(options);
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    const std::string url = server.BaseUrl() + "videos/pump/step1_new.mp4";

    struct Row {
        const char* what;
        Fault fault;
        bool plays;
    } rows[] = {
        {"refused connection", Fault::Refuse(), false},
        {"stall past the time-out", Fault::Stall(), false},
        {"HTTP 500", Fault::Http(500), false},
        {"a Moodle error", Fault::Moodle("invalidrecord"), false},
        {"truncated body", Fault::Cut(), false},
        {"garbage", Fault::Junk(), false},
        {"redirect", Fault::Moved(302), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        server.BehaveAgain();
        server.Misbehave("/videos/pump/step1_new.mp4", row.fault);

        cueplay::testing::TestWorld tw;
        media::MediaBackend::Current().AudioOutput = false;
        // A stall must not hold the suite for the real twenty seconds; the other rows keep it, so
        // a busy machine cannot turn a slow moment into a failure.
        bool stops = row.fault.Type == Fault::Kind::Stall || row.fault.Type == Fault::Kind::Truncate;
        media::MediaBackend::Current().NetworkTimeoutSeconds = stops ? 1.0 : 20.0;
        auto& w = tw.World();
        engine::Object* holder = w.CreateObject("LoadingScreen");
        engine::Object* overlay = w.CreateObject("Overlay", holder);
        engine::Object* loading = w.CreateObject("Loading", overlay);
        engine::Object* failed = w.CreateObject("Error", overlay);
        auto* screen = holder->AddComponent<screens::ConnectionScreenController>();
        screen->SetElements({overlay, loading, failed, nullptr, nullptr, nullptr, nullptr, nullptr});
        engine::Object* playerObject = w.CreateObject("StepVideo");
        auto* controller = playerObject->AddComponent<StreamVideoController>();
        controller->SetPlayer(media::MediaBackend::AddMediaPlayer(*playerObject));
        controller->SetLoadingScreen(screen);
        ASSERT_TRUE(PumpUntil(tw, [&] { return controller->IsInitialized(); }));

        controller->LoadVideo(url, true, false);
        EXPECT_TRUE(screen->IsLoadingShown());
        auto playing = [&] {
            return controller->IsFirstFrameReady() && controller->HasStarted() && !screen->IsShown();
        };
        if (row.plays) {
            EXPECT_TRUE(PumpUntil(tw, playing));
        } else {
            // A cut body plays up to where it ends, then stops delivering.
            EXPECT_TRUE(PumpUntil(
                tw, [&] { return screen->IsErrorShown(); }, 15));
            EXPECT_LT(controller->Time(), 1.5f);
        }

        server.BehaveAgain();
        if (screen->IsErrorShown())
            screen->OnRetryClick();
        EXPECT_TRUE(PumpUntil(tw, playing));
        EXPECT_NEAR(controller->Duration(), 2.0f, 0.1f);
    }
    server.Stop();
    std::filesystem::remove_all(host);
}

}  // namespace
}  // namespace cueplay::video
