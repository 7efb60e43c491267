/*
 * Builds a module of four slider steps and one press-and-hold, runs it in training, acts on it
 * with mouse and touch input at screen pixels, and reads the result from the activities
 * themselves. SetUp writes the pictures, the colour map and the step files before Build, and
 * StartRun comes last because it runs the built module. The order of the nodes fixes the indices
 * the tests use: 0 dial, 1 lever, 2 strip, 3 column, 4 hold.
 */
#include <gtest/gtest.h>

#include "activities/PaHActivity.h"
#include "activities/SliderActivity.h"
#include "tests/activities/RunFixture.h"

namespace cueplay::activities::testing {
namespace {

// Names count from 0, so Pictures("dial_", 5) ends at dial_4.png.
std::string Pictures(const std::string& prefix, int n) {
    std::string images = "<Images>";
    for (int i = 0; i < n; ++i)
        images += "<Image>images/" + prefix + std::to_string(i) + ".png</Image>";
    return images + "</Images>";
}

// Five pictures give the settings 0 to 4. `correct` and `range` set the accepted band: 1 with a
// range of 1 takes in 2 but not 3. Without the widget, x, y, w and h are the touch strip's
// rectangle in lesson points.
std::string SliderStep(const std::string& orientation, int x, int y, int w, int h, int correct, int range,
                       bool widget, int attempts = 3) {
    auto n = [](int v) { return "\"" + std::to_string(v) + "\""; };
    return "<ImageSlider attempts=" + n(attempts) + ">" + Pictures("dial_", 5) + "<Slider orientation=\"" +
           orientation + "\" startX=" + n(x) + " startY=" + n(y) + " width=" + n(w) + " height=" + n(h) +
           " startSliderValue=\"0\" correctEndSliderValue=" + n(correct) + " correctAnswerRange=" + n(range) +
           " generateUI=\"" + (widget ? "true" : "false") +
           "\"/><Instructions>Set it.</Instructions><Explanation type=\"correct\">Set.</Explanation>"
           "</ImageSlider>";
}

// Sliders with the widget and with a touch strip, along both axes, and a press-and-hold; no video.
class SliderAndHoldTest : public RunFixture {
  protected:
    void SetUp() override {
        RunFixture::SetUp();
        for (int i = 0; i < 6; ++i) {
            Picture("dial_" + std::to_string(i) + ".png");
            Picture("gauge_" + std::to_string(i) + ".png");
        }
        // The button covers x 100 to 200 and y 200 to 300 in lesson points. The hold test depends
        // on this: it presses at (150, 250), wanders off to (300, 400) and starts a slide beside
        // it at (50, 250).
        Map("button.png", {{100, 200, 100, 100, 0xff0000ff}});
        // The dial allows two attempts where the other steps allow three, so two wrong settings
        // use it up.
        Write("dial.xml", SliderStep("horizontal", 100, 300, 300, 40, 3, 0, true, 2));
        Write("lever.xml", SliderStep("vertical", 500, 400, 200, 40, 1, 1, true));
        Write("strip.xml", SliderStep("horizontal", 50, 100, 100, 50, 2, 0, false));
        Write("column.xml", SliderStep("vertical", 300, 50, 60, 100, 1, 0, false));
        Write("hold.xml",
              "<AnotherDragAndDrop attempts=\"3\">" + Pictures("gauge_", 6) +
                  "<HitAreas><ColorMap><Map>maps/button.png</Map><Area><Color>0xff0000</Color></Area>"
                  "</ColorMap></HitAreas><PointAndHold correctIndex=\"3\" correctRange=\"0\"/>"
                  "</AnotherDragAndDrop>");
        std::string nodes;
        for (const char* name : {"dial", "lever", "strip", "column"})
            nodes += std::string("<Node type=\"Slider\" instructions=\"") + name +
                     "\" name=\"Done.\">steps/" + name + ".xml</Node>";
        nodes += "<Node type=\"PointAndHold\" instructions=\"Hold\" name=\"Full.\">steps/hold.xml</Node>";
        Write("AllSteps_Nodes.xml", "<LessonSection><Nodes>" + nodes + "</Nodes></LessonSection>");
        ASSERT_TRUE(Build());
        StartRun(core::AppState::Training);
    }

    // Playing an activity again starts its attempt count afresh. The hold cases rely on that: a
    // case that expects no wrong attempts follows one that made one.
    void Open(int activity) {
        Controller()->PlayActivity(activity);
        tw->Step(3);
    }
    // The screen point of value `value` on a slider widget's track as drawn, turned or not.
    static Vec2 OnTrack(ui::Slider& slider, float value) {
        // Corners 0 and 1 span the edge where the track starts, 2 and 3 the opposite one, so the
        // line between their midpoints follows the track even when it is turned. Dividing by
        // MaxValue alone takes the lowest value as 0.
        auto c = ui::Canvas::ScreenCorners(*slider.HandleRect()->Parent());
        Vec2 start = (c[0] + c[1]) * 0.5f;
        Vec2 end = (c[2] + c[3]) * 0.5f;
        return start + (end - start) * (value / slider.MaxValue());
    }
};

struct SlideCase {
    int activity;
    const char* what;
    // Lesson points the learner drags between: a wrong setting, then a right one (strips); or the
    // values to set by dragging the widget's handle.
    float wrongX, wrongY, rightX, rightY;
    int wrongImage, rightImage;
};

TEST_F(SliderAndHoldTest, ASettingOutsideTheToleranceCostsAnAttemptAndOneInsideCompletes) {
    // Each strip is 100 long with five pictures, 20 to a picture. Along x from 50, 60 gives (60 -
    // 50) / 20 = 0 and 95 gives 45 / 20 = 2. Upright, the pictures count from the bottom, so y =
    // 60 gives 3 and y = 100 gives 1.
    const std::vector<SlideCase> cases = {
        {0, "widget along x", 1, 0, 3, 0, 1, 3},
        {1, "widget turned upright", 3, 0, 2, 0, 3, 2},
        {2, "strip along x", 60, 120, 95, 120, 0, 2},
        {3, "strip upright", 320, 60, 320, 100, 3, 1},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.activity);
        auto& step = Activity<SliderActivity>(static_cast<size_t>(c.activity));
        // A null SliderWidget marks a strip. It has no handle to grab, so the drag starts one
        // lesson unit beside its goal, still inside the strip, and ends on the goal. For a widget
        // only x is used, as the value to set.
        auto slide = [&](float x, float y) {
            if (ui::Slider* widget = step.SliderWidget())
                MouseDrag(ScreenOf(*widget->HandleRect()), OnTrack(*widget, x));
            else
                MouseDrag(ScreenAt(x + 1, y), ScreenAt(x, y));
        };
        slide(c.wrongX, c.wrongY);
        EXPECT_EQ(step.CurrentImage(), c.wrongImage);
        EXPECT_TRUE(step.Images().IsShown(c.wrongImage)) << "the picture follows the slider";
        ClickSubmit();
        EXPECT_EQ(step.IncorrectAttempts(), 1);
        // The wrong setting took one attempt of at least two, so the step still accepts another
        // answer.
        slide(c.rightX, c.rightY);
        EXPECT_EQ(step.CurrentImage(), c.rightImage);
        ClickSubmit();
        EXPECT_TRUE(step.IsCompleted());
    }
}

TEST_F(SliderAndHoldTest, TheStripPicksThePictureUnderTheFingerOnceAPressInsideItStartedADrag) {
    Open(2);
    auto& strip = Activity<SliderActivity>(2);
    // Five pictures over x 50 to 150: a press beside the strip starts nothing, even when it moves in.
    MouseDrag(ScreenAt(20, 120), ScreenAt(120, 120));
    // Had the drag counted, x = 120 would have given (120 - 50) / 20 = 3.
    EXPECT_EQ(strip.CurrentImage(), 0);
    tw->Input().PointerMoved(ScreenAt(69, 120));
    tw->Input().PrimaryDown(ScreenAt(69, 120));
    tw->Step();
    ASSERT_TRUE(strip.IsDragging());
    // At y = 200 the pointer is below the strip, yet the drag still follows x. 69 is the last
    // point of picture 0 and 70 the first of picture 1, while 170 and 20 lie past the ends and are
    // held to pictures 4 and 0.
    for (auto [x, image] : {std::pair{69, 0}, {70, 1}, {149, 4}, {170, 4}, {20, 0}}) {
        tw->Input().PointerMoved(ScreenAt(static_cast<float>(x), 200));
        tw->Step();
        EXPECT_EQ(strip.CurrentImage(), image) << "x = " << x;
    }
    tw->Input().PrimaryUp(ScreenAt(20, 200));
    tw->Step();
    EXPECT_FALSE(strip.IsDragging());

    // GetImageInd is asked directly, so this step needs neither opening nor a drag. The expected
    // values fit 4 less the distance from the top over 20, rounded up, and not below 0: y = 70
    // gives 4 - 1 = 3 and y = 71 gives 4 - 2 = 2.
    auto& column = Activity<SliderActivity>(3);
    // Upright, 100 high from y = 50: the top gives the last picture.
    for (auto [y, image] : {std::pair{50, 4}, {51, 3}, {69, 3}, {70, 3}, {71, 2}, {149, 0}})
        EXPECT_EQ(column.GetImageInd({320, static_cast<float>(y)}), image) << "y = " << y;
}

TEST_F(SliderAndHoldTest, TheLastWrongSettingInTrainingShowsTheRightPictureAndLocksTheSlider) {
    auto& dial = Activity<SliderActivity>(0);
    ui::Slider& widget = *dial.SliderWidget();
    MouseDrag(ScreenOf(*widget.HandleRect()), OnTrack(widget, 1));
    ClickSubmit();
    // The right value is 3 with no tolerance, so 1 and 4 are both wrong, one from each side.
    MouseDrag(ScreenOf(*widget.HandleRect()), OnTrack(widget, 4));
    ClickSubmit();
    tw->Step();
    EXPECT_EQ(dial.IncorrectAttempts(), 2);
    EXPECT_TRUE(dial.Images().IsShown(3)) << "the right picture";
    EXPECT_FALSE(dial.Images().IsShown(4));
    EXPECT_EQ(widget.Value(), 3.0f);
    EXPECT_FALSE(widget.IsInteractable());
    EXPECT_FALSE(Prefabs().SubmitButton()->IsInteractable());
}

TEST_F(SliderAndHoldTest, AHoldIsJudgedByThePictureItReachedWhenLetGo) {
    struct HoldCase {
        const char* what;
        double seconds;
        bool touch;
        bool right;
        int reached;  // the picture shown once the hold is over
    };
    // Six pictures, one step every half second; the right one is 3.
    for (const HoldCase& c :
         {HoldCase{"let go early", 1.2, false, false, 0}, HoldCase{"in the band", 1.6, true, true, 3},
          HoldCase{"held on and on", 10.0, false, false, 0}}) {
        // At half a second a picture, 1.2 s reaches picture 2 and 1.6 s reaches 3. A wrong hold
        // falls back to 0 when let go, while a right one keeps its picture.
        SCOPED_TRACE(c.what);
        Open(4);
        auto& hold = Activity<PaHActivity>(4);
        Vec2 at = ScreenAt(150, 250);
        if (c.touch) {
            tw->Input().TouchDown(4, at);
            tw->Step();
            tw->Input().TouchMoved(4, ScreenAt(300, 400));  // wandering off the button keeps the hold
            tw->StepSeconds(c.seconds);
            tw->Input().TouchUp(4, ScreenAt(300, 400));
            tw->Step();
        } else {
            MouseHold(at, c.seconds);
        }
        EXPECT_EQ(hold.IsCompleted(), c.right);
        EXPECT_EQ(hold.IncorrectAttempts(), c.right ? 0 : 1);
        EXPECT_EQ(hold.HoldIndex(), c.reached);
    }

    Open(4);
    auto& hold = Activity<PaHActivity>(4);
    // Held for ten seconds the gauge stops at its last picture.
    tw->Input().PrimaryDown(ScreenAt(150, 250));
    tw->Step();
    tw->StepSeconds(10);
    // Read while the button is still down, since letting go of a wrong hold would set the index
    // back to 0. Ten seconds is time for 20 steps, but 5 is the last picture.
    EXPECT_EQ(hold.HoldIndex(), 5);
    tw->Input().PrimaryUp(ScreenAt(150, 250));
    tw->Step();
    // Pressed beside the button and slid onto it: no hold.
    MouseDrag(ScreenAt(50, 250), ScreenAt(150, 250), 30);
    // The one wrong attempt comes from the ten-second hold; the slide adds none.
    EXPECT_FALSE(hold.IsHolding());
    EXPECT_EQ(hold.IncorrectAttempts(), 1);
}

}  // namespace
}  // namespace cueplay::activities::testing
