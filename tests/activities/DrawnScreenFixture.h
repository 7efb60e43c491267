#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/SdlRenderer.h"
#include "platform/storage/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "tests/activities/ModuleFixture.h"

namespace cueplay::activities::testing {

// Replays given draws from the random source, then draws 0; restores the generator when it ends.
class ScriptedDraws {
  public:
    explicit ScriptedDraws(std::vector<int> draws = {}) : _draws(std::move(draws)) {
        storage::Random::SetSource([this](int minInclusive, int maxExclusive) {
            _ranges.push_back(maxExclusive - minInclusive);
            return _next < _draws.size() ? _draws[_next++] : minInclusive;
        });
    }
    ~ScriptedDraws() { storage::Random::SetSource(nullptr); }
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;

    // The size of every range drawn from, in order.
    const std::vector<int>& Ranges() const { return _ranges; }

  private:
    std::vector<int> _draws;
    size_t _next = 0;
    std::vector<int> _ranges;
};

using Rgb = std::array<int, 3>;

// The application's activity screen drawn into memory by SDL's software renderer, in a window
// whose aspect is not the design's, so the picture is letterboxed and screen pixels are not lesson
// units. The learner's input goes through the input queue, the event system's hit-testing and the
// buttons; what a test checks is read back from the drawn pixels where it matters.
class DrawnScreenFixture : public ModuleFixture {
  protected:
    static constexpr int SCREEN_W = 1280;
    static constexpr int SCREEN_H = 720;

    void SetUp() override {
        ModuleFixture::SetUp();
        realScene = true;
    }
    void TearDown() override {
        renderer.reset();
        ModuleFixture::TearDown();
    }

    // A picture of one flat colour (0xRRGGBB).
    void FlatPicture(const std::string& name, uint32_t rgb, int w, int h) {
        WriteColorMap(lesson / name, {{0, 0, w, h, (rgb << 8) | 0xff}}, w, h);
    }

    // A band-sized overlay, transparent but for one box (a tip pointing at a part).
    void OverlayPicture(const std::string& name, const Box& box) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 854, 480, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
        SDL_Rect r{box.x, box.y, box.w, box.h};
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, (box.rgba >> 24) & 0xff, (box.rgba >> 16) & 0xff,
                                 (box.rgba >> 8) & 0xff, box.rgba & 0xff));
        ASSERT_EQ(IMG_SavePNG(s, (lesson / name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }

    // Builds the module and starts drawing; fails the test when either does not work.
    void BuildAndDraw() {
        ASSERT_TRUE(Build());
        render::SdlRendererOptions options;
        options.offscreenSurface = true;
        options.width = SCREEN_W;
        options.height = SCREEN_H;
        std::string error;
        renderer = render::SdlRenderer::Create(options, error);
        ASSERT_TRUE(renderer) << error;
        ui::UISystem::Get().SetRenderer(renderer);
        tw->Step();
    }

    Vec2 Centre(const Object* o) const {
        auto c = ui::Canvas::ScreenCorners(*o);
        return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
    }
    // Whether a screen point lies inside an object as it is drawn.
    bool Inside(const Object* o, Vec2 p) const {
        auto c = ui::Canvas::ScreenCorners(*o);
        return p.x >= c[0].x && p.x <= c[2].x && p.y >= c[0].y && p.y <= c[2].y;
    }

    // The colour drawn at a screen point in the last frame.
    Rgb Pixel(Vec2 screen) {
        render::Texture pixels;
        std::string error;
        EXPECT_TRUE(renderer->ReadPixels(pixels, error)) << error;
        int x = static_cast<int>(screen.x);
        int y = pixels.Height() - 1 - static_cast<int>(screen.y);
        if (x < 0 || y < 0 || x >= pixels.Width() || y >= pixels.Height())
            return {-1, -1, -1};
        const uint8_t* p = pixels.Data() + (static_cast<size_t>(y) * pixels.Width() + x) * 4;
        return {p[0], p[1], p[2]};
    }
    static bool Near(Rgb a, uint32_t rgb, int tolerance = 6) {
        Rgb b{static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xff), static_cast<int>(rgb & 0xff)};
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tolerance)
                return false;
        return true;
    }

    // A mouse press and release at a screen point, a frame apart.
    void Tap(Vec2 p) {
        tw->Input().PointerMoved(p);
        tw->Input().PrimaryDown(p);
        tw->Step();
        tw->Input().PrimaryUp(p);
        tw->Step();
    }
    void Hover(Vec2 p) {
        tw->Input().PointerMoved(p);
        tw->Step();
    }
    // Pressed at `from`, moved to `to` in a few frames and let go there, with the mouse or, with
    // `finger`, a touch.
    void Drag(Vec2 from, Vec2 to, bool finger = false, int moves = 4) {
        constexpr int FINGER = 3;
        auto& input = tw->Input();
        if (finger) {
            input.TouchDown(FINGER, from);
        } else {
            input.PointerMoved(from);
            input.PrimaryDown(from);
        }
        tw->Step();
        for (int i = 1; i <= moves; ++i) {
            Vec2 p = from + (to - from) * (static_cast<float>(i) / moves);
            if (finger)
                input.TouchMoved(FINGER, p);
            else
                input.PointerMoved(p);
            tw->Step();
        }
        if (finger)
            input.TouchUp(FINGER, to);
        else
            input.PrimaryUp(to);
        tw->Step();
    }

    // Writes the next frame to `name` in the test's working folder, for looking at.
    void Screenshot(const std::string& name) {
        renderer->RequestScreenshot(name);
        tw->Step();
        EXPECT_TRUE(renderer->ScreenshotDone() && renderer->ScreenshotError().empty())
            << renderer->ScreenshotError();
    }

    std::shared_ptr<render::SdlRenderer> renderer;
};

}  // namespace cueplay::activities::testing
