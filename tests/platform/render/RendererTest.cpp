/*
 * Checks the renderers by their results: text widths from FontLibrary, pixels and frame counts
 * from an SDL surface in memory, and the counters of a renderer that draws nothing. The surface
 * tests share a fixture that installs its renderer in the shared UISystem and then builds a canvas
 * in a test world. A test places images, calls tw.Step() to bring its changes to the surface, and
 * reads colours back with At(), so a check made before the step would see the earlier frame.
 * Canvas points count y upwards while texture rows start at the top, so "top" is a large y in one
 * and row 0 in the other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestWorld.h"

namespace cueplay::render {
namespace {

TEST(FontLibraryTest, FindsTheSansSerifFaceAndMeasuresWithIt) {
    auto fonts = FontLibrary::Shared();
    ASSERT_TRUE(fonts->IsAvailable()) << fonts->Error();
    // The machine must resolve the sans-serif family to DejaVu Sans; another installed default
    // fails here although measuring would work.
    EXPECT_NE(fonts->FilePath(FontStyle::Regular).find("DejaVuSans"), std::string::npos);
    float w = fonts->MeasureWidth("Hello", FontStyle::Regular, 20);
    EXPECT_GT(w, 30);
    EXPECT_LT(w, 80);
    // Width has to grow in step with the font size. The slack is a tenth of the smaller width: if
    // w is 50, doubling the size may give 95 to 105.
    EXPECT_NEAR(fonts->MeasureWidth("Hello", FontStyle::Regular, 40), 2 * w, 0.1f * w);
    EXPECT_GT(fonts->MeasureWidth("Hello", FontStyle::Bold, 20), w);
    FontMetrics m = fonts->Metrics(FontStyle::Regular, 20);
    EXPECT_GT(m.ascent, 10);
    EXPECT_GE(m.lineHeight, m.ascent + m.descent - 1);
}

TEST(FontLibraryTest, SaysClearlyWhenNoFontCanBeFound) {
    // Capturing starts before the library is built, so that an error logged during construction is
    // caught too.
    engine::LogCapture logs;
    auto config = std::filesystem::temp_directory_path() / "cueplay-no-fonts.conf";
    // A fontconfig setup that names no font directory, so no family can match. The temporary
    // stream closes at the end of the statement, which puts the text on disk before the library is
    // given the path.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    FontLibrary none("sans-serif", config.string());
    std::filesystem::remove(config);
    EXPECT_FALSE(none.IsAvailable());
    EXPECT_NE(none.Error().find("No font found"), std::string::npos) << none.Error();
    EXPECT_NE(none.Error().find("sans-serif"), std::string::npos);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "No font found"));
    // Layout still gets a usable estimate.
    EXPECT_GT(none.MeasureWidth("Hello", FontStyle::Regular, 20), 20);
    // Measuring and drawing part ways without a font: a width is still estimated, but there is no
    // font object, so code that asks for one must expect null.
    EXPECT_EQ(none.Font(FontStyle::Regular, 20), nullptr);
}

// A world drawing into a memory surface with SDL's software renderer.
class SurfaceTest : public ::testing::Test {
  protected:
    SurfaceTest() {
        SdlRendererOptions options;
        options.offscreenSurface = true;
        options.width = 200;
        options.height = 100;
        std::string error;
        // The pointer from Create() is released into a shared_ptr because the renderer is then
        // held by the fixture and also handed to the UISystem.
        sdl = std::shared_ptr<SdlRenderer>(SdlRenderer::Create(options, error).release());
        EXPECT_TRUE(sdl) << error;
        ui::UISystem::Get().SetRenderer(sdl);
        root = tw.World().CreateObject("Canvas");
        canvas = root->AddComponent<ui::Canvas>();
    }
    // Adds an image whose lower left corner is at `pos` in canvas units, so {427, 0} with size
    // {427, 520} is the right half of the 854 x 520 design.
    ui::Image* Fill(engine::Vec2 pos, engine::Vec2 size) {
        engine::Object* o = tw.World().CreateObject("Image", root);
        o->Rect().Place({0, 0}, pos, size);
        return o->AddComponent<ui::Image>();
    }
    // Every pixel of `texture` one opaque colour, marked changed.
    static void Paint(Texture& texture, uint8_t r, uint8_t g, uint8_t b) {
        for (size_t i = 0; i < texture.ByteSize() / 4; ++i) {
            uint8_t* p = texture.MutableData() + i * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
        // Tells the renderer that the contents are new. It matters for a texture already on
        // screen; one that is shown for the first time, like the sheet in the sprite test, does
        // without it.
        texture.MarkChanged();
    }
    // The pixel at a canvas point (the design maps 854 x 520 onto 200 x 100 with side borders).
    std::array<uint8_t, 4> At(engine::Vec2 canvasPoint) {
        Texture pixels;
        std::string error;
        EXPECT_TRUE(sdl->ReadPixels(pixels, error)) << error;
        engine::Vec2 s = canvas->CanvasToScreen(canvasPoint);
        int x = static_cast<int>(s.x);
        // Turns the upward screen y into a row counted from the top. The canvas centre (427, 260)
        // lands on (100, 50) of the 200 x 100 surface, hence row 100 - 1 - 50 = 49. The point must
        // lie inside the canvas: y = 520 would give row -1.
        int y = pixels.Height() - 1 - static_cast<int>(s.y);
        const uint8_t* p = pixels.Data() + (static_cast<size_t>(y) * pixels.Width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    // Declared first, so the world exists when the constructor body creates objects in it, and the
    // fixture lets go of its renderer before the world is destroyed. The two plain pointers below
    // are never deleted here.
    cueplay::testing::TestWorld tw;
    std::shared_ptr<SdlRenderer> sdl;
    engine::Object* root;
    ui::Canvas* canvas;
};

TEST_F(SurfaceTest, ATextureIsUploadedAgainWhenItsRevisionChanges) {
    auto frame = std::make_shared<Texture>(2, 2, "video");
    auto paint = [&](uint8_t r, uint8_t g, uint8_t b) { Paint(*frame, r, g, b); };
    paint(255, 0, 0);
    Fill({0, 0}, {854, 520})->SetTexture(frame);
    tw.Step();
    EXPECT_EQ(At({427, 260}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    paint(0, 0, 255);
    tw.Step();
    EXPECT_EQ(At({427, 260}), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // A new size makes a new GPU texture.
    frame->Resize(4, 4);
    paint(0, 255, 0);
    tw.Step();
    EXPECT_EQ(At({427, 260}), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

// Frames are drawn only when they differ from the one shown: a still screen draws nothing more,
// while a changed picture, a moved one, a window that lost its picture and a wanted screenshot
// each get a frame, with the pixels of the change.
TEST_F(SurfaceTest, AFrameIsDrawnOnlyWhenItDiffersFromTheOneShown) {
    auto frame = std::make_shared<Texture>(2, 2, "video");
    auto paint = [&](uint8_t r, uint8_t g, uint8_t b) { Paint(*frame, r, g, b); };
    paint(255, 0, 0);
    ui::Image* image = Fill({0, 0}, {854, 520});
    image->SetTexture(frame);
    tw.Step();
    // Later counts are compared with this one, so it does not matter how many frames the first
    // step needed.
    const uint64_t first = sdl->FramesShown();
    tw.Step(3);
    EXPECT_EQ(sdl->FramesShown(), first) << "a still screen is not drawn again";

    paint(0, 0, 255);
    tw.Step();
    EXPECT_EQ(sdl->FramesShown(), first + 1);
    EXPECT_EQ(At({427, 260}), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    // Shrinks the image to the right half. The left half must be cleared to black in the new
    // frame, or the blue of the old one would remain at (200, 260).
    image->GetObject()->Rect().Place({0, 0}, {427, 0}, {427, 520});
    tw.Step();
    EXPECT_EQ(sdl->FramesShown(), first + 2);
    EXPECT_EQ(At({200, 260}), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    EXPECT_EQ(At({600, 260}), (std::array<uint8_t, 4>{0, 0, 255, 255}));

    // Another picture in the same place is a change, even with the same pixels.
    auto other = std::make_shared<Texture>(*frame);
    image->SetTexture(other);
    tw.Step();
    EXPECT_EQ(sdl->FramesShown(), first + 3);

    sdl->RequestRedraw();
    tw.Step();
    EXPECT_EQ(sdl->FramesShown(), first + 4);
    auto shot = std::filesystem::temp_directory_path() / "cueplay-unchanged-frame.png";
    // A file left by an earlier run would make the exists() check pass without a screenshot being
    // written.
    std::filesystem::remove(shot);
    sdl->RequestScreenshot(shot.string());
    tw.Step();
    EXPECT_EQ(sdl->FramesShown(), first + 5);
    EXPECT_TRUE(std::filesystem::exists(shot)) << "an unchanged frame is still written";
    std::filesystem::remove(shot);
    // The request is used up by one frame; if it stayed pending, this step would draw again.
    tw.Step();
    EXPECT_EQ(sdl->FramesShown(), first + 5);
}

TEST_F(SurfaceTest, ASpriteShowsOnlyItsRegionOfTheTexture) {
    auto sheet = std::make_shared<Texture>(2, 2, "sheet");
    const uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {255, 255, 255, 255}};
    // Fills the sheet in row order from the top: red and blue above, green and white below.
    for (int i = 0; i < 4; ++i)
        std::copy(colours[i], colours[i] + 4, sheet->MutableData() + i * 4);
    auto sprite = std::make_shared<Sprite>();
    sprite->texture = sheet;
    sprite->rect = {1, 0, 1, 1};  // the top-right pixel: blue
    Fill({0, 0}, {427, 520})->SetSprite(sprite);
    Fill({427, 0}, {427, 520})->SetSprite(Sprite::Whole(sheet));
    tw.Step();
    // One sample low and one high in the same image: both are blue because the single pixel is
    // stretched over the full height. Picking the wrong row or column would show another of the
    // four colours.
    EXPECT_EQ(At({100, 100}), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(At({100, 450}), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    // The whole sheet: top row first, so red is at the top left.
    EXPECT_EQ(At({500, 450}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At({500, 50}), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(SurfaceTest, TintRadialFillAndRotationReachThePixels) {
    ui::UISystem::Get().SetBorderColor(engine::Color::Black());
    ui::Image* tinted = Fill({0, 0}, {427, 520});
    tinted->SetColor(engine::Color::Rgba8(255, 255, 255, 255));
    // A fade of zero duration takes effect by the next step. The image's own colour is white, so
    // the tint alone decides the red result.
    tinted->CrossFadeColor(engine::Color::Rgba8(255, 0, 0), 0);
    ui::Image* ring = Fill({427, 0}, {427, 520});
    ring->SetType(ui::Image::Type::Filled);
    ring->SetFillAmount(0.25f);  // from the bottom, clockwise: the lower-left quarter
    ring->SetFillOrigin(ui::Image::Origin::Bottom);
    tw.Step();
    EXPECT_EQ(At({200, 260}), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At({500, 100})[0], 255);  // lower left of the ring's square: filled
    EXPECT_EQ(At({780, 100})[0], 0);    // lower right: not yet
    EXPECT_EQ(At({780, 450})[0], 0);

    // A bar turned a quarter covers what lies above its centre, not beside it.
    ring->SetEnabled(false);
    // With both earlier images off, red can come from the bar alone.
    tinted->SetEnabled(false);
    ui::Image* bar = Fill({427, 260}, {400, 40});
    // With the pivot in the middle, the bar's centre sits on (427, 260). Turned by 90 degrees, its
    // 400 units run from y = 60 to 460 and it is 40 wide, so (427, 420) is covered and (600, 260)
    // is not. Unturned, it would be the other way round.
    bar->GetObject()->Rect().SetPivot({0.5f, 0.5f});
    bar->GetObject()->Rect().SetRotation(90);
    tw.Step();
    EXPECT_EQ(At({427, 420})[0], 255);
    EXPECT_EQ(At({600, 260})[0], 0);
}

TEST(HeadlessRendererTest, LaysOutAndCountsButDrawsNothing) {
    cueplay::testing::TestWorld tw;
    auto headless = std::make_shared<HeadlessRenderer>();
    ui::UISystem::Get().SetRenderer(headless);
    engine::Object* root = tw.World().CreateObject("Canvas");
    root->AddComponent<ui::Canvas>();
    engine::Object* label = tw.World().CreateObject("Label", root);
    label->Rect().Stretch();
    label->AddComponent<ui::Text>()->SetText("one <b>two</b>");
    tw.Step();
    EXPECT_FALSE(headless->Draws());
    // The markup splits the label into a plain run, "one ", and a bold run, "two".
    EXPECT_EQ(headless->TextRunsDrawn(), 2);
    EXPECT_EQ(headless->OutputSize(), (engine::Vec2Int{854, 520}));
    headless->RequestScreenshot("/nonexistent/shot.png");
    tw.Step();
    // A failed screenshot still counts as done, so whoever waits for it is not left waiting;
    // success has to be read from the error text.
    EXPECT_TRUE(headless->ScreenshotDone());
    EXPECT_FALSE(headless->ScreenshotError().empty());
}

}  // namespace
}  // namespace cueplay::render
