// Every kind of question answered with the keyboard alone, on the application's activity screen
// drawn by SDL's software renderer: keys go through the input queue to the keyboard focus, no
// pointer event is made, and what the focus ring marks is checked against what is drawn.

#include <gtest/gtest.h>

#include <string>

#include "activities/DaDActivity.h"
#include "activities/ImageSwapActivity.h"
#include "activities/OrderStepsActivity.h"
#include "activities/PaCActivityButton.h"
#include "activities/PaCColorMap.h"
#include "activities/PaHActivity.h"
#include "activities/SliderActivity.h"
#include "platform/ui/Slider.h"
#include "screens/SettingsUI.h"
#include "tests/activities/DrawnScreenFixture.h"

namespace cueplay::activities::testing {
namespace {

using engine::Key;

// DrawnBox matches the three part colours exactly, so pictures must be painted with these same
// values. RING is compared through Near with a tolerance of 2 per channel.
constexpr uint32_t KEY_RED = 0xD03030, KEY_GREEN = 0x30B050, KEY_BLUE = 0x3050D0, RING = 0xFFB000;
// Differs from all three part colours, so a part lit by its hover picture no longer shows its own
// colour to DrawnBox.
constexpr uint32_t HOVER = 0xF0F0F0;

// One region of the colour map. `hidden` is the region's place in the step's HitImages list,
// counted from 0.
std::string KeyRegion(const std::string& name, const std::string& color, int hidden) {
    return "<Structure name=\"" + name + "\"><Color>" + color + "</Color><HiddenImage>" +
           std::to_string(hidden) + "</HiddenImage></Structure>";
}

// SetUp writes one module with seven steps. Their order in AllSteps_Nodes.xml gives the numbers, 0
// to 6, that the tests pass to Open and Activity. Each test then works the keys and checks the
// focus by name, the activity by its attempt counts, and the frame by its pixels.
class KeyboardRunTest : public DrawnScreenFixture {
  protected:
    void SetUp() override {
        DrawnScreenFixture::SetUp();
        // Three parts, drawn in their own colours on the picture and painted in the map.
        const std::vector<Box> parts = {{60, 100, 120, 80, KEY_RED << 8 | 0xff},
                                        {300, 100, 120, 80, KEY_GREEN << 8 | 0xff},
                                        {150, 300, 160, 80, KEY_BLUE << 8 | 0xff}};
        // The map and the picture are made from the same boxes, so the place where a part's colour
        // is drawn is also the region that answers for it.
        Map("map.png", parts);
        WriteColorMap(lesson / "picture.png", parts, 854, 480, 0);
        // The hover pictures light one part each.
        WriteColorMap(lesson / "hover_red.png", {{60, 100, 120, 80, HOVER << 8 | 0xff}}, 854, 480, 0);
        // Each hover picture covers exactly the box of its part: a lit part disappears from
        // DrawnBox, and comes back when the focus leaves it.
        WriteColorMap(lesson / "hover_green.png", {{300, 100, 120, 80, HOVER << 8 | 0xff}}, 854, 480, 0);
        WriteColorMap(lesson / "hover_blue.png", {{150, 300, 160, 80, HOVER << 8 | 0xff}}, 854, 480, 0);
        // Fills list entries whose picture does not matter here. As entry 0 of HitImages it makes
        // the hover pictures start at 1, the numbers given to KeyRegion below.
        FlatPicture("none.png", 0x000000, 4, 4);
        // Green is the right answer, so Enter on Blue counts as an incorrect attempt and picking
        // Green completes the step.
        PointAndClick("regions", {"Green"},
                      "<AnotherPointAndClick attempts=\"3\" useHoverImages=\"true\"><Images>"
                      "<Image>images/picture.png</Image><Image>images/none.png</Image>"
                      "<Image>images/none.png</Image><Image>images/none.png</Image></Images><HitImages>"
                      "<Image>images/none.png</Image><Image>images/hover_red.png</Image>"
                      "<Image>images/hover_green.png</Image><Image>images/hover_blue.png</Image></HitImages>"
                      "<HitAreas><ColorMap><Map>maps/map.png</Map>" +
                          KeyRegion("Red", "0xD03030", 1) + KeyRegion("Green", "0x30b050", 2) +
                          KeyRegion("Blue", "0x3050D0", 3) + "</ColorMap></HitAreas></AnotherPointAndClick>");
        // The choices are named Wrong and Right, but the focus announces their text, so TabTo
        // looks for "The wrong one" and "The right one".
        PointAndClick(
            "texts", {"Right"},
            "<AnotherPointAndClick attempts=\"3\"><InstructionList><Instructions>Which?</Instructions>"
            "</InstructionList><Choices optionsInSidebar=\"true\"><Choice name=\"Wrong\">"
            "<TextContent>The wrong one</TextContent></Choice><Choice name=\"Right\"><TextContent>"
            "The right one</TextContent></Choice></Choices></AnotherPointAndClick>");
        // Two parts to place: the first belongs on red, the second on blue.
        FlatPicture("first.png", 0x11AA88, 40, 40);
        FlatPicture("second.png", 0x8811AA, 40, 40);
        // The targets are the middles of the painted boxes: red 60 + 120/2 = 120 and 100 + 80/2 =
        // 140, blue 150 + 160/2 = 230 and 300 + 80/2 = 340. Green is painted in the map but has no
        // Area, so a carried part has two places to go to.
        Write(
            "place.xml",
            "<AnotherDragAndDrop attempts=\"3\"><Images><Image>images/picture.png</Image></Images>"
            "<HitImages><Image>images/first.png</Image><Image>images/second.png</Image></HitImages><HitAreas>"
            "<HitArea><CenterImage>true</CenterImage><XCoord>520</XCoord><YCoord>400</YCoord><Image>0</Image>"
            "<TargetX>120</TargetX><TargetY>140</TargetY></HitArea>"
            "<HitArea><CenterImage>true</CenterImage><XCoord>560</XCoord><YCoord>400</YCoord><Image>1</Image>"
            "<TargetX>230</TargetX><TargetY>340</TargetY></HitArea>"
            "<ColorMap><Map>maps/map.png</Map><Area><Color>0xD03030</Color></Area><Area><Color>0x3050D0"
            "</Color></Area></ColorMap></HitAreas></AnotherDragAndDrop>");
        // Three greys: 0x202020, 0x505050 and 0x808080. The file names without their extension, s0
        // to s2, are what the focus calls these pictures in the ordering and swapping steps.
        for (int i = 0; i < 3; ++i)
            FlatPicture("s" + std::to_string(i) + ".png", 0x202020 + 0x303030 * static_cast<uint32_t>(i), 100,
                        100);
        // Images are counted from 0 here, so s0, s1 and s2 are the first, second and third step.
        Write("order.xml",
              "<OrderSteps attempts=\"3\"><HitImages><Image>images/s0.png</Image><Image>images/s1.png</Image>"
              "<Image>images/s2.png</Image></HitImages><Instructions>In order.</Instructions><Steps>"
              "<Step><Description>First</Description><Image>0</Image></Step>"
              "<Step><Description>Second</Description><Image>1</Image></Step>"
              "<Step><Description>Third</Description><Image>2</Image></Step></Steps></OrderSteps>");
        // The empty first entry takes number 0, so s0, s1 and s2 are pictures 1, 2 and 3 and
        // belong in that order.
        Write("swap.xml",
              "<ImageSwap attempts=\"3\"><HitImages><Image></Image><Image>images/s0.png</Image>"
              "<Image>images/s1.png</Image><Image>images/s2.png</Image></HitImages><GeneratedSteps>"
              "<GeneratedStep><Description>One</Description><Image>1</Image></GeneratedStep>"
              "<GeneratedStep><Description>Two</Description><Image>2</Image></GeneratedStep>"
              "<GeneratedStep><Description>Three</Description><Image>3</Image></GeneratedStep>"
              "</GeneratedSteps></ImageSwap>");
        // Five pictures, numbered 0 to 4, shared by the slider and the press-and-hold step.
        for (int i = 0; i < 5; ++i)
            Picture("level_" + std::to_string(i) + ".png");
        std::string levels = "<Images>";
        for (int i = 0; i < 5; ++i)
            levels += "<Image>images/level_" + std::to_string(i) + ".png</Image>";
        levels += "</Images>";
        // With a range of 0 the answer has to be exactly 3, three steps up from the starting value
        // 0.
        Write("dial.xml",
              "<ImageSlider attempts=\"3\">" + levels +
                  "<Slider orientation=\"horizontal\" startX=\"100\" startY=\"300\" width=\"300\" "
                  "height=\"40\" startSliderValue=\"0\" correctEndSliderValue=\"3\" "
                  "correctAnswerRange=\"0\" generateUI=\"true\"/></ImageSlider>");
        // Letting go is right at picture 2 alone, the third one, since the range around it is 0.
        Write("hold.xml",
              "<AnotherDragAndDrop attempts=\"3\">" + levels +
                  "<HitAreas><ColorMap><Map>maps/map.png</Map><Area><Color>0x30B050</Color></Area>"
                  "</ColorMap></HitAreas><PointAndHold correctIndex=\"2\" correctRange=\"0\"/>"
                  "</AnotherDragAndDrop>");
        // Moving a node here changes the number of each step after it, and the numbers in the
        // tests must follow.
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes>"
              "<Node type=\"PointAndClick\" instructions=\"Regions\" name=\"Done\">steps/regions.xml</Node>"
              "<Node type=\"PointAndClick\" instructions=\"Texts\" name=\"Done\">steps/texts.xml</Node>"
              "<Node type=\"DragAndDrop\" instructions=\"Place\" name=\"Placed\">steps/place.xml</Node>"
              "<Node type=\"OrderSteps\" instructions=\"Order\" name=\"Ordered\">steps/order.xml</Node>"
              "<Node type=\"ImageSwap\" instructions=\"Swap\" name=\"Swapped\">steps/swap.xml</Node>"
              "<Node type=\"Slider\" instructions=\"Dial\" name=\"Set\">steps/dial.xml</Node>"
              "<Node type=\"PointAndHold\" instructions=\"Hold\" name=\"Held\">steps/hold.xml</Node>"
              "</Nodes></LessonSection>");
        // Comes after the last Write, since the module is built from these files, and before
        // StartRun, so that the renderer is in place when the first step opens.
        BuildAndDraw();
        StartRun(core::AppState::Training);
    }

    // Jumps straight to a step, whether or not the ones before it are completed, and gives it four
    // steps of the world to appear. Tests check Current() afterwards.
    void Open(int activity) {
        Controller()->PlayActivity(activity);
        tw->Step(4);
    }
    ui::KeyboardFocus& Focus() { return ui::UISystem::Get().Focus(); }
    // With nothing focused this gives a text that matches no name the tests look for, so callers
    // can compare without a null check.
    std::string FocusedName() {
        ui::IFocusTarget* t = Focus().Focused();
        return t ? t->AccessibleName() : "(none)";
    }
    // Presses Tab until the focus is on what is called `name`; false after a round with no match.
    bool TabTo(const std::string& name) {
        // Tab is pressed before the name is compared, so something already focused is matched only
        // when the focus comes round to it again. The 30 presses keep a missing name from looping
        // forever.
        for (int i = 0; i < 30; ++i) {
            tw->PressKey(Key::Tab);
            if (FocusedName() == name)
                return true;
        }
        return false;
    }
    void Press(Key key, int times = 1) {
        for (int i = 0; i < times; ++i)
            tw->PressKey(key);
    }
    // The drawn bounding box of a colour (screen pixels, y up), or none.
    std::optional<engine::Rect> DrawnBox(uint32_t rgb) {
        // Reads the frame as last drawn and does not step the world, so a test that has just
        // changed something may need a step first.
        render::Texture frame;
        std::string error;
        EXPECT_TRUE(renderer->ReadPixels(frame, error)) << error;
        // Inverted start values: the first matching pixel sets all four edges, and x1 stays -1
        // when there is none.
        int x0 = frame.Width(), y0 = frame.Height(), x1 = -1, y1 = -1;
        for (int row = 0; row < frame.Height(); ++row)
            for (int x = 0; x < frame.Width(); ++x) {
                const uint8_t* p = frame.Data() + (static_cast<size_t>(row) * frame.Width() + x) * 4;
                // An exact match, without Near's tolerance. The box spans every pixel of the
                // colour, so a second patch of it elsewhere would stretch the result.
                if (((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]) != rgb)
                    continue;
                // Rows are stored from the top while screen y runs up: in a frame 720 high, row 0
                // becomes y 719.
                int y = frame.Height() - 1 - row;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        if (x1 < 0)
            return std::nullopt;
        // Both edges are included, hence the + 1: columns 100 to 149 give a width of 50.
        return engine::Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0 + 1),
                            static_cast<float>(y1 - y0 + 1)};
    }
    // Whether the ring's colour is drawn just outside each side of a drawn box.
    bool RingAround(const engine::Rect& box) {
        // Probes outwards from the middle of each side, so corners are not looked at.
        float mx = box.x + box.width / 2, my = box.y + box.height / 2;
        for (Vec2 step : {Vec2{-1, 0}, Vec2{1, 0}, Vec2{0, -1}, Vec2{0, 1}}) {
            Vec2 from{step.x < 0   ? box.x
                      : step.x > 0 ? box.x + box.width
                                   : mx,
                      step.y < 0   ? box.y
                      : step.y > 0 ? box.y + box.height
                                   : my};
            bool found = false;
            // Looks up to 12 pixels out and stops at the first hit. For a box at x 100, 50 wide,
            // the left side probes 99 down to 88 and the right side 151 up to 162. Points off the
            // screen read as -1 and never match the ring.
            for (int d = 1; d <= 12 && !found; ++d)
                found = Near(Pixel(from + step * static_cast<float>(d)), RING, 2);
            if (!found)
                return false;
        }
        return true;
    }
};

// The run starts on step 0, so no Open is needed.
TEST_F(KeyboardRunTest, RegionsAreReachedInReadingOrderMarkedWhereTheyAreDrawnAndPickedWithEnter) {
    auto& step = Activity<PaCColorMap>(0);
    ASSERT_EQ(Current(), &step);
    // Measured before any key is pressed: once Green has the focus its hover picture covers this
    // colour, and the box could no longer be found.
    std::optional<engine::Rect> green = DrawnBox(KEY_GREEN);
    ASSERT_TRUE(green);
    EXPECT_FALSE(RingAround(*green)) << "no ring before a key is used";

    // Reading order: the two parts of the top row, left to right, then the one below.
    tw->PressKey(Key::Tab);
    EXPECT_EQ(FocusedName(), "Red");
    tw->PressKey(Key::Tab);
    EXPECT_EQ(FocusedName(), "Green");
    // One more frame before the pixels are read, so that they show the focus on Green.
    tw->Step();
    EXPECT_TRUE(RingAround(*green)) << "the ring goes around the part as it is drawn";
    EXPECT_FALSE(DrawnBox(KEY_GREEN)) << "the focused part's hover picture lights it";
    Screenshot("keyboard-focus-on-region.png");
    tw->PressKey(Key::Tab);
    EXPECT_EQ(FocusedName(), "Blue");
    EXPECT_TRUE(DrawnBox(KEY_GREEN)) << "the hover picture follows the focus";

    tw->PressKey(Key::Enter);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    // Blue's middle is at x 230, Red's at 120 and Green's at 360, so Red is the nearer of the two
    // above: 110 against 130.
    tw->PressKey(Key::Up);  // the arrows move among the regions too
    EXPECT_EQ(FocusedName(), "Red");
    tw->PressKey(Key::Right);
    EXPECT_EQ(FocusedName(), "Green");
    // Space picks as Enter does, and the right pick leaves the count of incorrect attempts at 1.
    tw->PressKey(Key::Space);
    EXPECT_TRUE(step.IsCompleted());
    EXPECT_EQ(step.IncorrectAttempts(), 1);
}

TEST_F(KeyboardRunTest, OptionsTheToastsNextAndTheMenuWorkFromTheKeyboard) {
    Open(1);
    auto& step = Activity<PaCActivityButton>(1);
    ASSERT_EQ(Current(), &step);
    ASSERT_TRUE(TabTo("The wrong one"));
    Press(Key::Enter);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    ASSERT_TRUE(TabTo("The right one"));
    tw->Step();
    // The TabTo asserted above guarantees that something is focused, so the pointer can be
    // followed.
    Object* option = Focus().Focused()->FocusObject();
    std::optional<engine::Rect> drawn = Focus().RingRect();
    ASSERT_TRUE(drawn);
    auto c = ui::Canvas::ScreenCorners(*option);
    // Corners 0 and 2 are the lower left and upper right. The upper one is taken a pixel inside,
    // which leaves the comparison some slack.
    EXPECT_TRUE(drawn->Contains(c[0]) && drawn->Contains(c[2] - Vec2{1, 1}))
        << "the ring surrounds the option";
    // RingRect tells where the ring is meant to be; this looks for its colour in the pixels around
    // that rectangle.
    EXPECT_TRUE(RingAround(*drawn)) << "and is drawn";
    Screenshot("keyboard-focus-on-option.png");
    Press(Key::Enter);
    EXPECT_TRUE(step.IsCompleted());

    // The toast's Next comes under the focus once it is in view; Enter moves on.
    ASSERT_TRUE(tw->StepUntil([&] { return FocusedName() == "Next"; }, 120));
    Press(Key::Enter);
    EXPECT_TRUE(StepToNextActivity(&step, 30));

    // Escape opens the menu with its first entry focused; Escape closes it again.
    auto* settings = tw->World().FindComponent<screens::SettingsUI>();
    ASSERT_TRUE(settings);
    Press(Key::Escape);
    EXPECT_TRUE(settings->IsSettingsOpen());
    EXPECT_EQ(FocusedName(), "Resume");
    Press(Key::Tab);
    EXPECT_NE(FocusedName(), "Resume");
    Press(Key::Escape);
    EXPECT_FALSE(settings->IsSettingsOpen());
}

TEST_F(KeyboardRunTest, PartsAreCarriedToTheirPlacesAndJudgedWhereTheyAreDropped) {
    Open(2);
    auto& step = Activity<DaDActivity>(2);
    ASSERT_EQ(Current(), &step);
    widgets::ActivityButton* first = step.Items()[0].Get();
    widgets::ActivityButton* second = step.Items()[1].Get();
    // Kept as a copy from before the first move; each return to the start is compared with it
    // exactly.
    const Vec2 start = first->MiddleOnCanvas();

    // Picked up and put back with Escape: nothing judged, back where it was.
    ASSERT_TRUE(TabTo("first"));
    Press(Key::Enter);
    EXPECT_TRUE(first->IsCarriedByKeyboard());
    Press(Key::Right);
    EXPECT_NE(first->MiddleOnCanvas(), start);
    Press(Key::Escape);
    EXPECT_FALSE(first->IsCarriedByKeyboard());
    EXPECT_EQ(first->MiddleOnCanvas(), start);
    EXPECT_EQ(step.IncorrectAttempts() + step.CorrectAttempts(), 0);

    // The first part onto the blue place: wrong, and back.
    Press(Key::Enter);
    // From the start, the first Right goes to the red place and the second to the blue one.
    Press(Key::Right, 2);
    Press(Key::Enter);
    EXPECT_EQ(step.IncorrectAttempts(), 1);
    EXPECT_EQ(first->MiddleOnCanvas(), start);
    // Onto the red place: placed.
    Press(Key::Enter);
    Press(Key::Right);
    Press(Key::Enter);
    EXPECT_EQ(step.CorrectAttempts(), 1);
    EXPECT_TRUE(first->IsDisabled());
    // The second part has one place left to go to.
    ASSERT_TRUE(TabTo("second"));
    Press(Key::Enter);
    // Red is now taken, so a single Right reaches blue, where the first part needed two.
    Press(Key::Right);
    Press(Key::Space);
    EXPECT_TRUE(step.IsCompleted());
    EXPECT_TRUE(second->IsDisabled());
}

TEST_F(KeyboardRunTest, StepsAreOrderedAndPicturesSwappedWithTheArrowsAndEnter) {
    // Must exist before the steps are opened, because they draw while being set up. It stays until
    // the test ends, when the random source is restored.
    ScriptedDraws draws;  // every draw 0: the order steps' choices and the swap are fixed
    Open(3);
    auto& order = Activity<OrderStepsActivity>(3);
    ASSERT_EQ(Current(), &order);
    // The description of the step under the focus is the tip.
    ASSERT_TRUE(TabTo("s1"));
    EXPECT_EQ(Prefabs().OSUIController->TipText()->GetText(), "Second");
    Press(Key::Enter);
    Press(Key::Right);
    Press(Key::Enter);
    EXPECT_EQ(order.IncorrectAttempts(), 1) << "the second step first is wrong";
    ASSERT_TRUE(TabTo("s0"));
    Press(Key::Enter);
    Press(Key::Right);
    Press(Key::Enter);
    EXPECT_EQ(order.CorrectAttempts(), 1);

    // Leaves the ordering step with one step placed; Open does not need it completed.
    Open(4);
    auto& swap = Activity<ImageSwapActivity>(4);
    ASSERT_EQ(Current(), &swap);
    // Pictures shuffled into one cycle, laid out two above one: (s1, s2 / s0). Enter selects,
    // the arrows go to another picture, Enter swaps.
    ASSERT_TRUE(TabTo("s1"));
    Press(Key::Enter);
    Press(Key::Right);
    EXPECT_EQ(FocusedName(), "s2");
    Press(Key::Down);
    EXPECT_EQ(FocusedName(), "s0");
    Press(Key::Enter);
    EXPECT_EQ(swap.CorrectAttempts(), 1) << "s0 is now first";
    ASSERT_TRUE(TabTo("s1"));
    Press(Key::Enter);
    Press(Key::Up);
    EXPECT_EQ(FocusedName(), "s2");
    Press(Key::Enter);
    EXPECT_TRUE(swap.IsCompleted());
}

TEST_F(KeyboardRunTest, TheSliderStepsWithTheArrowsAndTheHoldIsAKeyHeldDown) {
    Open(5);
    auto& dial = Activity<SliderActivity>(5);
    ASSERT_EQ(Current(), &dial);
    auto* slider = tw->World().FindComponent<ui::Slider>();
    ASSERT_TRUE(slider);
    // To the slider, three steps right, then Submit.
    for (int i = 0; i < 30 && Focus().Focused() != slider; ++i)
        Press(Key::Tab);
    ASSERT_EQ(Focus().Focused(), slider);
    Press(Key::Right, 3);
    EXPECT_FLOAT_EQ(slider->Value(), 3);
    // The value alone is not an answer; it is handed in with Submit.
    ASSERT_TRUE(TabTo("Submit"));
    Press(Key::Enter);
    EXPECT_TRUE(dial.IsCompleted());

    Open(6);
    auto& hold = Activity<PaHActivity>(6);
    ASSERT_EQ(Current(), &hold);
    ASSERT_TRUE(TabTo("Press and hold"));
    // Held for a little over two pictures' time: the third picture, the right one.
    tw->Input().KeyDown(Key::Space);
    tw->Step();
    EXPECT_TRUE(hold.IsHolding());
    // The index starts at 0 and goes up once per HOLD_RATE, so two periods lead to 2. The extra
    // 0.1 keeps the check off the exact moment of change.
    tw->StepSeconds(PaHActivity::HOLD_RATE * 2 + 0.1);
    EXPECT_EQ(hold.HoldIndex(), 2);
    // Letting go gives the answer: index 2 is the correct one, so the step completes.
    tw->Input().KeyUp(Key::Space);
    tw->Step();
    EXPECT_TRUE(hold.IsCompleted());
}

}  // namespace
}  // namespace cueplay::activities::testing
