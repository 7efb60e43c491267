// Drops judged where the learner sees them: the drag-and-drop step's picture shows its regions and
// its targets, drawn by SDL's software renderer on letterboxed screens. The test finds everything
// it acts on in the drawn pixels (the parts by their colour, the regions by theirs, the targets by
// their marks), drags by touch through the input queue, and checks what was judged against what is
// drawn: a part dropped on its drawn region is placed, drawn on the drawn target; one dropped on the
// other region goes back to where it is drawn.

#include <gtest/gtest.h>

#include <optional>

#include "activities/DaDActivity.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/UISystem.h"
#include "tests/activities/RunFixture.h"

namespace cueplay::activities::testing {
namespace {

constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF, MARK = 0xEEDD11;
constexpr uint32_t FIRST_PART = 0x11AA88, SECOND_PART = 0x8811AA;

// Where a colour is drawn on the screen: the middle of its pixels (screen coordinates, y up).
struct Drawn {
    std::optional<Vec2> middle;
    int pixels = 0;
};

class DrawnDropTest : public RunFixture, public ::testing::WithParamInterface<engine::ScreenInfo> {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        screenSize = GetParam();
        const std::vector<Box> regions = {{80, 140, 160, 120, 0xff0000ff}, {400, 140, 100, 120, 0x0000ffff}};
        Map("map.png", regions);
        std::vector<Box> picture = regions;
        picture.push_back({126, 196, 8, 8, MARK << 8 | 0xff});        // target of the first part, (130, 200)
        WriteColorMap(lesson / "picture.png", picture, 854, 480, 0);  // transparent but for the boxes
        WriteColorMap(lesson / "first.png", {{0, 0, 40, 40, FIRST_PART << 8 | 0xff}}, 40, 40);
        WriteColorMap(lesson / "second.png", {{0, 0, 40, 40, SECOND_PART << 8 | 0xff}}, 40, 40);
        Write(
            "place.xml",
            "<AnotherDragAndDrop attempts=\"3\"><Images><Image>images/picture.png</Image></Images>"
            "<HitImages><Image>images/first.png</Image><Image>images/second.png</Image></HitImages><HitAreas>"
            "<HitArea><CenterImage>true</CenterImage><XCoord>150</XCoord><YCoord>400</YCoord><Image>0</Image>"
            "<TargetX>130</TargetX><TargetY>200</TargetY></HitArea>"
            "<HitArea><CenterImage>true</CenterImage><XCoord>300</XCoord><YCoord>400</YCoord><Image>1</Image>"
            "<TargetX>450</TargetX><TargetY>200</TargetY></HitArea>"
            "<ColorMap><Map>maps/map.png</Map><Area><Color>0xff0000</Color></Area><Area><Color>0x0000ff"
            "</Color></Area></ColorMap></HitAreas></AnotherDragAndDrop>");
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes><Node type=\"DragAndDrop\" instructions=\"Place\" "
              "name=\"Placed.\">steps/place.xml</Node></Nodes></LessonSection>");
        ASSERT_TRUE(Build());
        render::SdlRendererOptions options;
        options.offscreenSurface = true;
        options.software = true;
        options.width = screenSize.width;
        options.height = screenSize.height;
        std::string error;
        renderer.reset(render::SdlRenderer::Create(options, error).release());
        ASSERT_TRUE(renderer) << error;
        ui::UISystem::Get().SetRenderer(renderer);
        StartRun(core::AppState::Training);
    }

    Drawn Find(uint32_t rgb) {
        tw->Step(2);
        render::Texture frame;
        std::string error;
        EXPECT_TRUE(renderer->ReadPixels(frame, error)) << error;
        double sx = 0, sy = 0;
        Drawn drawn;
        for (int row = 0; row < frame.Height(); ++row) {
            for (int x = 0; x < frame.Width(); ++x) {
                const uint8_t* p = frame.Data() + (static_cast<size_t>(row) * frame.Width() + x) * 4;
                if (((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]) != rgb)
                    continue;
                ++drawn.pixels;
                sx += x + 0.5;
                sy += frame.Height() - row - 0.5;  // screen y runs up from the bottom row
            }
        }
        if (drawn.pixels > 0)
            drawn.middle = Vec2{static_cast<float>(sx / drawn.pixels), static_cast<float>(sy / drawn.pixels)};
        return drawn;
    }

    std::shared_ptr<render::SdlRenderer> renderer;
};

TEST_P(DrawnDropTest, APartDroppedOnItsDrawnRegionLandsOnTheDrawnTargetAndOneOnAnotherGoesBack) {
    auto& step = Activity<DaDActivity>(0);
    ASSERT_EQ(Current(), &step);
    Drawn red = Find(RED), blue = Find(BLUE), mark = Find(MARK), first = Find(FIRST_PART),
          second = Find(SECOND_PART);
    ASSERT_TRUE(red.middle && blue.middle && mark.middle && first.middle && second.middle);

    // The second part dropped on the drawn red region: wrong, and drawn back where it was.
    TouchDrag(1, *second.middle, *red.middle + Vec2{0, 30});
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    Drawn back = Find(SECOND_PART);
    ASSERT_TRUE(back.middle);
    EXPECT_NEAR(back.middle->x, second.middle->x, 1.0f);
    EXPECT_NEAR(back.middle->y, second.middle->y, 1.0f);

    // The first part dropped on the drawn red region, off its mark: placed on the drawn mark.
    TouchDrag(2, *first.middle, *red.middle + Vec2{30, -20});
    EXPECT_EQ(step.CorrectAttempts(), 1);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    Drawn placed = Find(FIRST_PART);
    ASSERT_TRUE(placed.middle);
    EXPECT_NEAR(placed.middle->x, mark.middle->x, 1.5f);
    EXPECT_NEAR(placed.middle->y, mark.middle->y, 1.5f);
    EXPECT_EQ(Find(MARK).pixels, 0) << "the part covers its target's mark";

    // And the second on the drawn blue region completes the step.
    TouchDrag(3, *second.middle, *blue.middle);
    EXPECT_TRUE(step.IsCompleted());
}

INSTANTIATE_TEST_SUITE_P(Letterboxed, DrawnDropTest,
                         ::testing::Values(engine::ScreenInfo{1280, 720}, engine::ScreenInfo{1024, 768}),
                         [](const ::testing::TestParamInfo<engine::ScreenInfo>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace cueplay::activities::testing
