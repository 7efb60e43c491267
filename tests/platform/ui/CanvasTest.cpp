#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "tests/platform/ui/UiFixture.h"

namespace cueplay::ui {
namespace {

using engine::Vec2;

struct ScreenCase {
    int width;
    int height;
    Vec2 scale;
    Vec2 offset;
};

TEST(CanvasMappingTest, LetterboxesAtTheLargestSizeThatKeepsTheAspect) {
    const ScreenCase cases[] = {
        {1920, 1080, {1774.0f / 854.0f, 1080.0f / 520.0f}, {73, 0}},   // 16:9, side borders of 73
        {2048, 1536, {2048.0f / 854.0f, 1248.0f / 520.0f}, {0, 144}},  // 4:3, top and bottom 144
        {1708, 1040, {2, 2}, {0, 0}},                                  // exactly 854:520
        {854, 520, {1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        CanvasMapping m = Canvas::MappingFor(c.width, c.height);
        EXPECT_FLOAT_EQ(m.scale.x, c.scale.x);
        EXPECT_FLOAT_EQ(m.scale.y, c.scale.y);
        EXPECT_FLOAT_EQ(m.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(m.offset.y, c.offset.y);
        // Equal borders: the far edge of the design area is as far from the screen's edge.
        Vec2 far = m.ToScreen({854, 520});
        EXPECT_NEAR(c.width - far.x, c.offset.x, 1e-3);
        EXPECT_NEAR(c.height - far.y, c.offset.y, 1e-3);
    }
}

TEST(CanvasMappingTest, ScreenAndCanvasConvertBothWays) {
    struct Point {
        int width;
        int height;
        Vec2 screen;
        Vec2 canvas;
    };
    const Point points[] = {
        {1920, 1080, {960, 540}, {427, 260}},
        {1920, 1080, {73, 1080}, {0, 520}},
        {1920, 1080, {1847, 0}, {854, 0}},
        {2048, 1536, {1024, 768}, {427, 260}},
        {2048, 1536, {0, 144}, {0, 0}},
        {1708, 1040, {854, 520}, {427, 260}},
        {1920, 1080, {0, 540}, {-73 * 854.0f / 1774.0f, 260}},  // in the border: off the canvas
    };
    for (const auto& p : points) {
        CanvasMapping m = Canvas::MappingFor(p.width, p.height);
        Vec2 c = m.ToCanvas(p.screen);
        EXPECT_NEAR(c.x, p.canvas.x, 1e-3) << p.width << "x" << p.height;
        EXPECT_NEAR(c.y, p.canvas.y, 1e-3) << p.width << "x" << p.height;
        Vec2 back = m.ToScreen(c);
        EXPECT_NEAR(back.x, p.screen.x, 1e-2);
        EXPECT_NEAR(back.y, p.screen.y, 1e-2);
    }
}

TEST(CanvasMappingTest, LargerOrthographicSizeShowsTheDesignSmallerAroundTheCentre) {
    CanvasMapping m = Canvas::MappingFor(1708, 1040, 520);  // twice the design's
    EXPECT_FLOAT_EQ(m.scale.x, 1.0f);
    Vec2 centre = m.ToScreen({427, 260});
    EXPECT_FLOAT_EQ(centre.x, 854);
    EXPECT_FLOAT_EQ(centre.y, 520);
}

class CanvasTest : public testing::UiTest {
  protected:
    CanvasTest() : UiTest(1920, 1080) {}
};

TEST_F(CanvasTest, FollowsTheScreenSizeOnEveryCall) {
    EXPECT_NEAR(canvas->ScreenToCanvas({960, 540}).x, 427, 1e-3);
    world().Screen().width = 2048;
    world().Screen().height = 1536;
    EXPECT_NEAR(canvas->ScreenToCanvas({1024, 144}).y, 0, 1e-3);
    tw.Step();
    EXPECT_EQ(root->Rect().ResolvedSize(), (Vec2{854, 520}));
}

TEST_F(CanvasTest, RectangleContainsScreenPointFollowsRotationAndParents) {
    engine::Object* panel = Box("Panel", {100, 100}, {400, 200});
    engine::Object* bar = Box("Bar", {150, 50}, {100, 20}, panel);  // canvas 250..350 x 150..170
    EXPECT_TRUE(Canvas::RectangleContainsScreenPoint(*bar, Screen({300, 160})));
    EXPECT_FALSE(Canvas::RectangleContainsScreenPoint(*bar, Screen({300, 180})));
    // Turned a quarter about its centre it stands upright: 290..310 x 110..210.
    bar->Rect().SetPivot({0.5f, 0.5f});
    bar->Rect().SetAnchoredPosition({200, 60});
    bar->Rect().SetRotation(90);
    EXPECT_TRUE(Canvas::RectangleContainsScreenPoint(*bar, Screen({300, 200})));
    EXPECT_FALSE(Canvas::RectangleContainsScreenPoint(*bar, Screen({340, 160})));
    auto corners = Canvas::ScreenCorners(*bar);
    Vec2 expected = Screen({310, 110});  // bottom-left corner after the turn
    EXPECT_NEAR(corners[0].x, expected.x, 1e-2);
    EXPECT_NEAR(corners[0].y, expected.y, 1e-2);
}

}  // namespace
}  // namespace cueplay::ui
