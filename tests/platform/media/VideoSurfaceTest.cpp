/*
 * Draws video surfaces on a canvas and checks the result by comparing average colours of
 * screenshot regions with the player's own frame. A player opens the clip and fills its frame
 * texture, the surface shows that texture on the canvas, and Screenshot steps the world once and
 * reads the drawn picture back through a PNG file. Averages with a tolerance are used because
 * scaling changes single pixels. Tests must wait for a first picture before taking the screenshot.
 */
#include "platform/media/VideoSurface.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/bundle/ImageDecoder.h"
#include "platform/engine/World.h"
#include "platform/media/MpvMediaPlayer.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "tests/platform/media/MediaTestSupport.h"

// fontconfig keeps its caches for the life of the process; under LeakSanitizer that reads as a
// leak of every test that draws text-capable renderers.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer looks this function up by its C name and ignores leaks whose call stack passes
    // through the named library.
    return "leak:libfontconfig.so\n";
}

namespace cueplay::media {
namespace {

using testing::EventLog;
using testing::PumpUntil;
using testing::ShortClip;

using Mean = std::array<double, 3>;

// Mean colour of a region of an RGBA texture, in pixels from the top-left.
Mean MeanColour(const render::Texture& t, int x0, int y0, int x1, int y1) {
    Mean sum{};
    double n = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Rows are packed without padding, four bytes a pixel: in a 320-wide texture, pixel
            // (5, 2) starts at (2 * 320 + 5) * 4 = 2580. Alpha is left out of the mean. The region
            // is not checked against the texture's size, so callers must keep it inside.
            const uint8_t* p = t.Data() + (static_cast<size_t>(y) * t.Width() + x) * 4;
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
            ++n;
        }
    }
    // The right and bottom edges are exclusive, and the region must hold at least one pixel
    // because n is the divisor.
    for (auto& s : sum)
        s /= n;
    return sum;
}

void ExpectClose(const Mean& a, const Mean& b, double tolerance, const char* what) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(a[c], b[c], tolerance) << what << " channel " << c;
}

// A video surface on a real canvas, drawn by SDL's software renderer into memory.
class VideoSurfaceDrawTest : public ::testing::Test {
  protected:
    VideoSurfaceDrawTest() {
        MediaBackend::Current().AudioOutput = false;
        render::SdlRendererOptions options;
        options.software = true;
        options.offscreenSurface = true;
        std::string error;
        std::shared_ptr<render::Renderer> sdl = render::SdlRenderer::Create(options, error);
        // Fatal ASSERT macros return from the function and cannot be used in a constructor, so the
        // failure is recorded this way.
        if (!sdl)
            ADD_FAILURE() << error;
        // A plain pointer for the tests' requests; the shared pointer is handed to the UI system.
        renderer = sdl.get();
        ui::UISystem::Get().SetRenderer(sdl);
        canvas = tw.World().CreateObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        player = tw.World().CreateObject("Player")->AddComponent<MpvMediaPlayer>();
        events.Attach(*player);
    }

    std::shared_ptr<render::Texture> Screenshot() {
        // The process id keeps test processes running side by side from overwriting each other's
        // picture.
        auto path = std::filesystem::temp_directory_path() /
                    ("cueplay-surface-" + std::to_string(::getpid()) + ".png");
        // This only places the request; the step that follows draws the frame and writes the file.
        renderer->RequestScreenshot(path.string());
        tw.Step();
        EXPECT_TRUE(renderer->ScreenshotDone()) << renderer->ScreenshotError();
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The bytes are already in memory, so the file can go before decoding.
        std::filesystem::remove(path);
        std::string error;
        auto image = bundle::ImageDecoder::Decode(bytes.str(), "screenshot", error);
        EXPECT_NE(image, nullptr) << error;
        return image;
    }

    cueplay::testing::TestWorld tw;
    render::Renderer* renderer = nullptr;
    engine::Object* canvas = nullptr;
    MpvMediaPlayer* player = nullptr;
    EventLog events;
};

TEST_F(VideoSurfaceDrawTest, DrawsThePlayersPictureKeepingItsAspect) {
    auto* view = tw.World().CreateObject("Video", canvas);
    view->Rect().Stretch();
    auto* surface = view->AddComponent<VideoSurface>(player);
    // The image exists before any video is open, so it can be set up in advance.
    ASSERT_NE(surface->Image(), nullptr);
    player->OpenVideo(ShortClip(), false);
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FirstFrameReady); }));

    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->Width(), 854);
    ASSERT_EQ(shot->Height(), 520);
    // The picture covers rows 20 to 500. Sampling rows 24 to 496 stays four rows clear of both
    // edges, where picture and bar may blend.
    auto frame = player->FrameTexture();
    // 16:9 in an 854 × 520 canvas: 480 rows of picture between two 20-row bars.
    ExpectClose(MeanColour(*shot, 0, 24, 854, 496), MeanColour(*frame, 0, 0, frame->Width(), frame->Height()),
                6, "picture");
    ExpectClose(MeanColour(*shot, 0, 0, 854, 16), Mean{0, 0, 0}, 1, "letterbox bar");
}

TEST_F(VideoSurfaceDrawTest, ACroppedSurfaceShowsOnlyItsRegion) {
    auto* view = tw.World().CreateObject("Cropped", canvas);
    view->Rect().Stretch();
    auto* surface = view->AddComponent<VideoSurface>(player);
    // With the aspect kept, the cropped region would get bars above and below, and these would
    // darken the nearly full-canvas sample.
    surface->Image()->SetPreserveAspect(false);
    // Offset and size are fractions of the frame: for 320 × 180 this is the 160 × 90 region
    // starting at (160, 90).
    surface->SetCrop({0.5f, 0.5f, 0.5f, 0.5f});
    player->OpenVideo(ShortClip(), false);
    ASSERT_TRUE(PumpUntil(tw, [&] { return events.Has(MediaEventKind::FirstFrameReady); }));

    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    auto frame = player->FrameTexture();
    int w = frame->Width(), h = frame->Height();
    Mean quarter = MeanColour(*frame, w / 2, h / 2, w, h);
    Mean whole = MeanColour(*frame, 0, 0, w, h);
    ExpectClose(MeanColour(*shot, 4, 4, 850, 516), quarter, 6, "bottom-right quarter");
    // Guards the test itself: if the quarter looked like the whole frame, a surface that ignored
    // its crop would pass too.
    double difference = 0;
    for (int c = 0; c < 3; ++c)
        difference += std::abs(quarter[c] - whole[c]);
    EXPECT_GT(difference, 20) << "the clip's quarters should differ for this test to mean anything";
}

TEST_F(VideoSurfaceDrawTest, SeveralSurfacesShowTheirOwnPlayers) {
    std::vector<MpvMediaPlayer*> players;
    for (int i = 0; i < 4; ++i) {
        auto* p = tw.World().CreateObject("Choice" + std::to_string(i))->AddComponent<MpvMediaPlayer>();
        auto* view = tw.World().CreateObject("ChoiceView" + std::to_string(i), canvas);
        // Four columns side by side: for i = 1 the anchors run from 0.25 to 0.5, which is x 213.5
        // to 427 on an 854-wide canvas.
        view->Rect().SetAnchors({0.25f * i, 0}, {0.25f * (i + 1), 1});
        view->Rect().SetSizeDelta({0, 0});
        view->AddComponent<VideoSurface>(p);
        p->OpenVideo(ShortClip(), false);
        players.push_back(p);
    }
    // The fixture's event log is attached to its own player only, so these four are watched
    // through their texture width, which is 0 until a picture arrives.
    ASSERT_TRUE(PumpUntil(tw, [&] {
        for (auto* p : players) {
            if (p->FrameTexture()->Width() == 0)
                return false;
        }
        return true;
    }));
    // Different moments of the same clip: the second row of surfaces must differ from the first.
    players[1]->Seek(1500);
    ASSERT_TRUE(PumpUntil(tw, [&] { return !players[1]->IsSeeking(); }));
    // Two more frames after the seek, so that the new picture has time to reach the surface.
    tw.Step(2);
    auto shot = Screenshot();
    ASSERT_NE(shot, nullptr);
    // A 213.5-wide column holds a 16:9 picture 120 rows high, centred at rows 200 to 320. The x
    // ranges stay about ten pixels inside their columns.
    Mean first = MeanColour(*shot, 10, 200, 200, 320);
    Mean second = MeanColour(*shot, 224, 200, 417, 320);
    Mean third = MeanColour(*shot, 437, 200, 630, 320);
    // Neither of these players was seeked, so both should still show the same frame.
    ExpectClose(first, third, 3, "same frame in two surfaces");
    double difference = 0;
    for (int c = 0; c < 3; ++c)
        difference += std::abs(first[c] - second[c]);
    EXPECT_GT(difference, 3) << "a seeked player shows another picture";
    // These rows lie far above the pictures, so anything but near black means a surface drew
    // outside its fitted area.
    Mean background = MeanColour(*shot, 0, 0, 854, 8);
    EXPECT_LT(background[0] + background[1] + background[2], 3);
}

}  // namespace
}  // namespace cueplay::media
