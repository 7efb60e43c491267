/*
 * Plays placing and collecting steps with simulated touches and mouse drags, then checks where
 * items end up and what is counted. SetUp writes the step files and a node list whose order gives
 * the indexes used by the tests: parts 0, words 1, cancel 2 and spares 3. Positions are written in
 * XML coordinates; ScreenAt and ScreenOf turn them into pointer positions, and ExpectAt compares
 * in XML coordinates again. Tests that drive the input by hand step the world after it, so that
 * the items can react.
 */
#include <gtest/gtest.h>

#include "activities/DaDActivity.h"
#include "activities/MultiChoiceDaD.h"
#include "tests/activities/RunFixture.h"

namespace cueplay::activities::testing {
namespace {

// Builds the XML of one draggable item: start position, picture index, target, and a text when one
// is given. Coordinates are cut to whole numbers, so 2.9 would be written as 2. The explanation is
// what a wrong drop of this item shows.
std::string Item(float x, float y, int image, float targetX, float targetY, const std::string& text = "") {
    auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    return "<HitArea><CenterImage>true</CenterImage><XCoord>" + n(x) + "</XCoord><YCoord>" + n(y) +
           "</YCoord><Image>" + std::to_string(image) + "</Image>" +
           (text.empty() ? "" : "<TextContent>" + text + "</TextContent>") + "<TargetX>" + n(targetX) +
           "</TargetX><TargetY>" + n(targetY) + "</TargetY><Explanation>Not there.</Explanation></HitArea>";
}

// The placing steps list one area per item, in item order. The collection has a single area and
// says through numCorrect how many items belong in it.
std::string Area(const std::string& color, int numCorrect = 0) {
    return "<Area><Color>" + color + "</Color><NumCorrect>" + std::to_string(numCorrect) +
           "</NumCorrect></Area>";
}

// Targets of the placing steps: two in the red region, one in the blue one.
constexpr float RED_LEFT_X = 110, RED_RIGHT_X = 170, BLUE_X = 440, TARGET_Y = 200;

// Placing parts on a map with a red region holding two targets and a blue one; text items from the
// side panel; a step that cancels drops beside every region; a collection of alike items.
class DragAndDropTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        // Red covers x 80 to 200 and blue x 400 to 480, both from y 160 to 240, so the targets at
        // y = 200 lie inside their regions.
        Map("parts.png", {{80, 160, 120, 80, 0xff0000ff}, {400, 160, 80, 80, 0x0000ffff}});
        // The zone spans x 100 to 500 and y 150 to 300, wide enough for the four slots of the
        // spares at x 150, 250, 350 and 450.
        Map("zone.png", {{100, 150, 400, 150, 0x00ff00ff}});
        Picture("still.png");
        for (auto [name, rgba] : {std::pair{"red_item.png", 0xaa2222ffu}, {"blue_item.png", 0x2222aaffu}})
            WriteColorMap(lesson / name, {{0, 0, 40, 40, rgba}}, 40, 40);
        const std::string pictures =
            "<Images><Image>images/still.png</Image></Images><HitImages><Image>"
            "images/red_item.png</Image><Image>images/blue_item.png</Image></HitImages>";
        const std::string parts = Item(100, 400, 0, RED_LEFT_X, TARGET_Y) +
                                  Item(200, 400, 0, RED_RIGHT_X, TARGET_Y) +
                                  Item(300, 400, 1, BLUE_X, TARGET_Y);
        // Red is listed twice because two parts belong there. The different case must not split it
        // into two colours, or the parts could not swap targets.
        const std::string map = "<ColorMap><Map>maps/parts.png</Map>" + Area("0xff0000") + Area("0xFF0000") +
                                Area("0x0000ff") + "</ColorMap>";
        Write("parts.xml",
              "<AnotherDragAndDrop attempts=\"3\">" + pictures + "<HitAreas>" + parts + map +
                  "</HitAreas><Explanation type=\"Correct\">All in.</Explanation></AnotherDragAndDrop>");
        // Same items and map as the first step, so a different outcome for a drop beside the
        // regions comes from dragCancelEnabled.
        Write("cancel.xml", "<AnotherDragAndDrop attempts=\"3\" dragCancelEnabled=\"true\">" + pictures +
                                "<HitAreas>" + parts + map + "</HitAreas></AnotherDragAndDrop>");
        // Start coordinates are 0 because items with a text begin in the side panel's column.
        Write("words.xml", "<AnotherDragAndDrop attempts=\"3\">" + pictures +
                               "<Instructions>Label the pipes.</Instructions><HitAreas>" +
                               Item(0, 0, 0, RED_LEFT_X, TARGET_Y, "Inlet") +
                               Item(0, 0, 0, BLUE_X, TARGET_Y, "Outlet") +
                               "<ColorMap><Map>maps/parts.png</Map>" + Area("0xff0000") + Area("0x0000ff") +
                               "</ColorMap></HitAreas></AnotherDragAndDrop>");
        std::string spares;
        // Lays the four items out two by two: i = 3 starts at (750, 230) and has its slot at x =
        // 450.
        for (int i = 0; i < 4; ++i)
            spares += Item(660.0f + 90.0f * (i % 2), 150.0f + 80.0f * (i / 2), 1, 150.0f + 100.0f * i, 220);
        Write("spares.xml",
              "<AnotherDragAndDrop attempts=\"3\" keepIconsOnComplete=\"true\">" + pictures +
                  "<Instructions>Two seals.</Instructions><HitAreas>" + spares +
                  "<ColorMap><Map>maps/zone.png</Map>" + Area("0x00ff00", 2) +
                  "</ColorMap></HitAreas><Explanation type=\"correct\">Two it is.</Explanation>"
                  "<Explanation type=\"incorrect\">Count again.</Explanation></AnotherDragAndDrop>");
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes>"
              "<Node type=\"DragAndDrop\" instructions=\"Parts\" name=\"Fitted.\">steps/parts.xml</Node>"
              "<Node type=\"DragAndDrop\" instructions=\"Words\" name=\"Labelled.\">steps/words.xml</Node>"
              "<Node type=\"DragAndDrop\" instructions=\"Cancel\" name=\"Fitted.\">steps/cancel.xml</Node>"
              "<Node type=\"MultiChoiceDragAndDrop\" instructions=\"Spares\" "
              "name=\"Collected.\">steps/spares.xml"
              "</Node></Nodes></LessonSection>");
        ASSERT_TRUE(Build());
    }

    // Jumps straight to a step and lets three frames pass, so its items are in place before a test
    // reads or drags them.
    void Open(int activity) {
        Controller()->PlayActivity(activity);
        tw->Step(3);
    }
    // A missing item makes at() throw instead of reading past the end.
    static Object& ItemObject(const DragItems::Items& items, size_t i) { return *items.at(i)->GetObject(); }
    // The tolerance of 1.5 leaves room for rounding on the way between screen and XML coordinates.
    void ExpectAt(Object& item, float x, float y) {
        Vec2 at = XMLOf(item);
        EXPECT_NEAR(at.x, x, 1.5f) << item.Name();
        EXPECT_NEAR(at.y, y, 1.5f) << item.Name();
    }
};

TEST_F(DragAndDropTest, APartDroppedOnItsColourTakesTheNearestTargetAndOnAnotherGoesBack) {
    StartRun(core::AppState::Training);
    auto& step = Activity<DaDActivity>(0);
    ASSERT_EQ(Current(), &step);
    ASSERT_EQ(step.Items().size(), 3u);
    Object& first = ItemObject(step.Items(), 0);
    Object& second = ItemObject(step.Items(), 1);
    Object& blue = ItemObject(step.Items(), 2);
    ExpectAt(first, 100, 400);

    // By touch, into the red region nearer its right target.
    TouchDrag(1, ScreenOf(first), ScreenAt(160, 205));
    // The drop at x = 160 is 10 from the right target and 50 from the left. The part takes the
    // right one although its own XML names the left, so targets of one colour are interchangeable.
    ExpectAt(first, RED_RIGHT_X, TARGET_Y);
    EXPECT_EQ(step.CorrectAttempts(), 1);
    EXPECT_TRUE(step.Items()[0]->IsDisabled()) << "a placed part is locked";

    // By mouse: the blue part on red goes back and costs an attempt.
    MouseDrag(ScreenOf(blue), ScreenAt(100, 200));
    ExpectAt(blue, 300, 400);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    // The toast joins the dropped item's explanation with the number of wrong attempts; the
    // correct placement before it is not counted.
    EXPECT_EQ(ToastSays("Not there.\n1 of 3 attempts."), "Not there.\n1 of 3 attempts.");

    // A short slip, and a drop whose nearest target of its colour is taken, register nothing.
    MouseDrag(ScreenOf(second), ScreenAt(200, 380));
    ExpectAt(second, 200, 400);
    // x = 175 is 5 from the right target, which the first part holds. The free left target, 65
    // away, is not taken instead.
    MouseDrag(ScreenOf(second), ScreenAt(175, 200));
    ExpectAt(second, 200, 400);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    EXPECT_EQ(step.CorrectAttempts(), 1);

    TouchDrag(2, ScreenOf(second), ScreenAt(100, 180));
    ExpectAt(second, RED_LEFT_X, TARGET_Y);
    TouchDrag(3, ScreenOf(blue), ScreenAt(470, 230));
    ExpectAt(blue, BLUE_X, TARGET_Y);
    EXPECT_TRUE(step.IsCompleted()) << "every coloured area filled";
    EXPECT_EQ(ToastSays("All in."), "All in.") << "the last placement gives the step's correct explanation";
    tw->Step();
    EXPECT_FALSE(first.IsActiveSelf()) << "without keepIconsOnComplete the parts leave with the question";
}

TEST_F(DragAndDropTest, EachDragFollowsItsOwnFingerAndACancellingStepIgnoresDropsBesideTheRegions) {
    StartRun(core::AppState::Training);
    Open(2);
    auto& step = Activity<DaDActivity>(2);
    Object& first = ItemObject(step.Items(), 0);

    // A finger resting on the picture neither blocks the drag nor drops it when it lifts.
    tw->Input().TouchDown(7, ScreenAt(500, 420));
    tw->Step();
    tw->Input().TouchDown(8, ScreenOf(first));
    tw->Step();
    ASSERT_TRUE(step.Items()[0]->IsBeingDragged());
    tw->Input().TouchMoved(8, ScreenAt(300, 300));
    // Finger 7 lifts in the same frame in which finger 8 moves, so a drag that listened to any
    // finger would end here.
    tw->Input().TouchUp(7, ScreenAt(500, 420));
    tw->Step();
    EXPECT_TRUE(step.Items()[0]->IsBeingDragged());
    ExpectAt(first, 300, 300);
    // x = 560 lies to the right of both regions, which end at 200 and 480.
    tw->Input().TouchMoved(8, ScreenAt(560, 300));
    tw->Step();
    tw->Input().TouchUp(8, ScreenAt(560, 300));
    tw->Step();
    ExpectAt(first, 100, 400);
    EXPECT_EQ(step.IncorrectAttempts(), 0) << "a drop beside every region is cancelled";

    // The same part is now dropped inside blue, so dragCancelEnabled does not spare it the
    // attempt.
    MouseDrag(ScreenOf(first), ScreenAt(440, 200));
    EXPECT_EQ(step.IncorrectAttempts(), 1) << "a drop on another colour still costs an attempt";
}

TEST_F(DragAndDropTest, TextItemsLeaveTheColumnWhileCarriedAndGoBackIntoTheirPlace) {
    StartRun(core::AppState::Training);
    Open(1);
    auto& step = Activity<DaDActivity>(1);
    Object* column = Prefabs().SidePanelLayout.Get();
    Object& outlet = ItemObject(step.Items(), 1);
    ASSERT_EQ(outlet.Parent(), column);
    // Place and screen position are noted before the touch, since the item changes parent as soon
    // as it is lifted.
    const int place = outlet.SiblingIndex();
    Vec2 inColumn = ScreenOf(outlet);

    tw->Input().TouchDown(1, inColumn);
    tw->Step();
    EXPECT_EQ(outlet.Parent(), Prefabs().OverlayContentParent.Get());
    // A placeholder at the item's old index fills the gap in the column while the item itself
    // hangs under the overlay.
    EXPECT_EQ(step.Placeholders()[1]->Parent(), column);
    EXPECT_EQ(step.Placeholders()[1]->SiblingIndex(), place) << "the column keeps its shape";
    EXPECT_NEAR(ScreenOf(outlet).x, inColumn.x, 1.5f) << "lifted where it is drawn, under the finger";
    // The point is inside red while the item belongs to blue, so the drop is wrong and sends it
    // back to its old index.
    tw->Input().TouchMoved(1, ScreenAt(120, 200));
    tw->Step();
    tw->Input().TouchUp(1, ScreenAt(120, 200));
    tw->Step();
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    EXPECT_EQ(outlet.Parent(), column);
    EXPECT_EQ(outlet.SiblingIndex(), place);

    TouchDrag(2, ScreenOf(outlet), ScreenAt(420, 190));
    ExpectAt(outlet, BLUE_X, TARGET_Y);
    EXPECT_EQ(step.CorrectAttempts(), 1);
}

TEST_F(DragAndDropTest, ACollectionIsJudgedByItsCountAndClosesUpWhenAnItemLeaves) {
    StartRun(core::AppState::Training);
    Open(3);
    auto& step = Activity<MultiChoiceDaD>(3);
    ASSERT_EQ(step.Items().size(), 4u);
    Object& a = ItemObject(step.Items(), 0);
    Object& c = ItemObject(step.Items(), 2);
    ExpectAt(a, 660, 150);

    // Both items are dropped on the same point, yet slots fill in order and not by nearness: the
    // first goes to x = 150 and the second to 250, although item 2 has 350 as its own target.
    TouchDrag(1, ScreenOf(a), ScreenAt(300, 250));
    TouchDrag(1, ScreenOf(c), ScreenAt(300, 250));
    ExpectAt(a, 150, 220);
    ExpectAt(c, 250, 220);
    // Taken out again: it goes back, and the other moves up onto the first slot.
    MouseDrag(ScreenOf(a), ScreenAt(560, 420));
    ExpectAt(a, 660, 150);
    ExpectAt(c, 150, 220);
    // Selection is kept as item indexes, so the remaining c shows up as 2 whatever slot it stands
    // in.
    EXPECT_EQ(step.SelectedInds(), (std::vector<int32_t>{2}));

    ClickSubmit();
    EXPECT_EQ(step.IncorrectAttempts(), 1) << "one short";
    EXPECT_EQ(ToastSays("Count again.\n1 of 3 attempts."), "Count again.\n1 of 3 attempts.");
    EXPECT_EQ(step.SelectedInds().size(), 1u) << "the collection stays after a wrong count";
    // With c still in the zone, this brings the count to the required 2 without collecting
    // anything afresh.
    MouseDrag(ScreenOf(a), ScreenAt(200, 200));
    ClickSubmit();
    tw->Step();
    EXPECT_TRUE(step.IsCompleted());
    EXPECT_TRUE(a.IsActiveSelf() && step.Items()[0]->IsDisabled()) << "kept on screen, locked";
}

TEST_F(DragAndDropTest, ATestRunEndsAPlacingStepAtItsFirstWrongDrop) {
    StartRun(core::AppState::Testing);
    auto& step = Activity<DaDActivity>(0);
    // The blue part goes onto red. The step allows 3 attempts, but in a test run this single miss
    // moves on to the next activity and records a false response.
    MouseDrag(ScreenOf(ItemObject(step.Items(), 2)), ScreenAt(100, 200));
    ASSERT_TRUE(StepToNextActivity(&step));
    ASSERT_FALSE(Responses().empty());
    EXPECT_FALSE(Responses()[0]);
}

}  // namespace
}  // namespace cueplay::activities::testing
