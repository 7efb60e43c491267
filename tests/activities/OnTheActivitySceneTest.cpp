/*
 * Plays a small lesson of two steps, a colour map and a set of text options, one after the other
 * on the same screen. Each step is generated, answered wrongly once, answered rightly and
 * destroyed, with frames stepped before the layout is read. The colour-map step must empty the
 * overlay parent and close the side panel before the text options go into that panel, so anything
 * it left behind would fail a check.
 */
#include <gtest/gtest.h>

#include "activities/PaCActivityButton.h"
#include "activities/PaCColorMap.h"
#include "activities/VideoPaC.h"
#include "tests/activities/ModuleFixture.h"

namespace cueplay::activities::testing {
namespace {

// The point-and-click classes against the application's own activity screen and its templates.
class OnTheActivitySceneTest : public ModuleFixture {
  protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        realScene = true;
        // A box is x, y, width, height and a colour with alpha in the low byte. The first covers x
        // 80 to 120 and y 180 to 220, so the click at (100, 200) hits its centre.
        Map("map.png", {{80, 180, 40, 40, 0xff0000ff}, {480, 180, 40, 40, 0x0000ffff}});
        Picture("still.png");
        Picture("valve.png");
        // Only "Valve" is listed as correct, which makes the "Pipe" region a wrong answer.
        // HiddenImage 1 counts from zero and means valve.png, shown by overlay 1.
        PointAndClick(
            "regions", {"Valve"},
            "<AnotherPointAndClick><Images><Image>images/still.png</Image><Image>images/valve.png</Image>"
            "</Images><InstructionList><Instructions>Find the valve.</Instructions></InstructionList>"
            "<HitAreas><ColorMap><Map>maps/map.png</Map><Structure name=\"Valve\"><Color>0xff0000</Color>"
            "<HiddenImage>1</HiddenImage></Structure><Structure name=\"Pipe\"><Color>0x0000ff</Color>"
            "</Structure></ColorMap></HitAreas></AnotherPointAndClick>");
        PointAndClick(
            "texts", {"Wrench"},
            "<AnotherPointAndClick><InstructionList><Instructions>Which tool?</Instructions>"
            "</InstructionList><Choices optionsInSidebar=\"true\"><Choice name=\"Wrench\"><TextContent>"
            "Open-ended wrench</TextContent></Choice><Choice name=\"Hammer\"><TextContent>A hammer, "
            "which is never right here</TextContent></Choice></Choices></AnotherPointAndClick>");
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes>"
              "<Node type=\"PointAndClick\" instructions=\"Valve\">steps/regions.xml</Node>"
              "<Node type=\"PointAndClick\" instructions=\"Tool\">steps/texts.xml</Node>"
              "</Nodes></LessonSection>");
        // A fatal failure here keeps the test body from running on a lesson that was not built.
        ASSERT_TRUE(Build());
    }
};

TEST_F(OnTheActivitySceneTest, RegionsAndTextOptions) {
    auto& regions = Activity<PaCColorMap>(0);
    regions.GenerateUI(0);
    tw->Step();
    EXPECT_EQ(Prefabs().TextInstructions->GetText(), "Find the valve.");
    EXPECT_TRUE(sidePanelLayout->IsActiveSelf());
    ASSERT_TRUE(regions.ChoicesOverlay());
    EXPECT_EQ(regions.ChoicesOverlay()->Parent(), overlayParent);
    ASSERT_TRUE(regions.ButtonOverlays()[1]);
    ClickAt(500, 200, regions);
    EXPECT_EQ(regions.IncorrectAttempts(), 1);
    ClickAt(100, 200, regions);
    EXPECT_TRUE(regions.IsCompleted());
    EXPECT_TRUE(regions.ButtonOverlays()[1]->IsActiveSelf());
    regions.StopInteraction();
    regions.DestroyUI();
    tw->Step();
    EXPECT_FALSE(sidePanelLayout->IsActiveSelf());
    EXPECT_TRUE(ActiveChildren(overlayParent).empty());

    auto& texts = Activity<PaCActivityButton>(1);
    texts.GenerateUI(0);
    tw->Step(2);
    std::vector<Object*> options = ActiveChildren(sidePanelLayout);
    ASSERT_EQ(options.size(), 2u);
    // The first text has 17 characters and takes the ordinary template; the second has 35 and
    // takes the large one.
    EXPECT_EQ(options[0]->Name(), "TextPaCButton");
    EXPECT_EQ(options[1]->Name(), "TextPaCButtonLarge");
    EXPECT_EQ(options[0]->GetComponent<widgets::TextActivityButton>()->Label()->GetText(),
              "Open-ended wrench");
    texts.OnClick(1);
    texts.OnClick(0);
    EXPECT_EQ(texts.IncorrectAttempts(), 1);
    EXPECT_TRUE(texts.IsCompleted());
    texts.DestroyUI();
    tw->Step();
    EXPECT_TRUE(ActiveChildren(sidePanelLayout).empty());
}

}  // namespace
}  // namespace cueplay::activities::testing
