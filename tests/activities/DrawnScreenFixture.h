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
#include "tests/activities/RunFixture.h"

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

// The application's activity screen drawn into memory by SDL's software renderer, on the run
// fixture's letterboxed screen, so screen pixels are not lesson units. The learner's input goes
// through the input queue, the event system's hit-testing and the buttons; what a test checks is
// read back from the drawn pixels where it matters.
class DrawnScreenFixture : public RunFixture {
  protected:
    void TearDown() override {
        renderer.reset();
        RunFixture::TearDown();
    }

    // A picture of one flat colour (0xRRGGBB).
    void FlatPicture(const std::string& name, uint32_t rgb, int w, int h) {
        WriteColorMap(lesson / name, {{0, 0, w, h, (rgb << 8) | 0xff}}, w, h);
    }

    // Builds the module and starts drawing; fails the test when either does not work.
    void BuildAndDraw() {
        ASSERT_TRUE(Build());
        render::SdlRendererOptions options;
        options.offscreenSurface = true;
        options.software = true;
        options.width = screenSize.width;
        options.height = screenSize.height;
        std::string error;
        renderer = render::SdlRenderer::Create(options, error);
        ASSERT_TRUE(renderer) << error;
        ui::UISystem::Get().SetRenderer(renderer);
        tw->Step();
    }

    // Whether a screen point lies inside an object as it is drawn.
    static bool Inside(const Object* o, Vec2 p) {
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

    void Hover(Vec2 p) {
        tw->Input().PointerMoved(p);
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
