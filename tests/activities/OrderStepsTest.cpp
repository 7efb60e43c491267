/*
 * Plays a six-step ordering activity with simulated mouse and touch drags and reads the outcome
 * back from the drawn picture. Each step has a flat colour of its own, so sampling the middle of
 * an option tells which step it shows. The tests compare the orders read this way with the
 * activity's attempt counters. The random choice of options is seeded or scripted before
 * GenerateUI(), and frames must be stepped after generating or dragging before the pixels are
 * read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "activities/OrderStepsActivity.h"
#include "tests/activities/DrawnScreenFixture.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::activities::testing {
namespace {

// Step i's picture, one flat colour each.
constexpr uint32_t STEP_COLOURS[] = {0xd03030, 0x30a040, 0x3050d0, 0xe0c020, 0x9040c0, 0x20b0b0};
// The index is also the correct position, because SetUp() writes the steps in this order with
// picture i for description i. Both arrays need an entry for each of the six steps.
const char* const DESCRIPTIONS[] = {"Isolate the pump",  "Drain the casing", "Remove the cover",
                                    "Pull the old seal", "Fit the new seal", "Refit the cover"};

class OrderStepsTest : public DrawnScreenFixture {
  protected:
    void SetUp() override {
        DrawnScreenFixture::SetUp();
        std::string images = "<HitImages>";
        std::string steps;
        for (int i = 0; i < 6; ++i) {
            FlatPicture("s" + std::to_string(i) + ".png", STEP_COLOURS[i], 100, 100);
            images += "<Image>images/s" + std::to_string(i) + ".png</Image>";
            steps += "<Step><Description>" + std::string(DESCRIPTIONS[i]) + "</Description><Image>" +
                     std::to_string(i) + "</Image></Step>";
        }
        // The line breaks and spaces around the instructions are deliberate: the tests expect the
        // tip without them.
        Write("order.xml", "<OrderSteps attempts=\"3\">" + images +
                               "</HitImages><CuePoints><CuePoint><Time>1</Time></CuePoint></CuePoints>"
                               "<Instructions>\n    Put the seal change in order.\n  </Instructions><Steps>" +
                               steps + "</Steps></OrderSteps>");
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes>"
              "<Node type=\"OrderSteps\" instructions=\"Seal change\">steps/order.xml</Node>"
              "</Nodes></LessonSection>");
        // The lesson is built last, once its pictures and both documents have been written.
        BuildAndDraw();
    }

    widgets::OrderStepsUIController& Widget() { return *Prefabs().OSUIController; }
    std::string Tip() { return Widget().TipText()->GetText(); }

    // The step whose picture is drawn at a screen point, -1 for none.
    int StepDrawnAt(Vec2 p) {
        Rgb drawn = Pixel(p);
        // The first near match wins, so the step colours must stay far enough apart for Near() to
        // tell them apart.
        for (int i = 0; i < 6; ++i)
            if (Near(drawn, STEP_COLOURS[i]))
                return i;
        return -1;
    }
    // The options as drawn in the grid, left to right: the step each one shows.
    std::vector<int> DrawnOptions() {
        std::vector<Object*> options = ActiveChildren(Widget().OptionsParent());
        // Sorting by screen x gives the visual order whatever the child order is. It relies on the
        // options, four at most, lying in one row.
        std::sort(options.begin(), options.end(),
                  [&](Object* a, Object* b) { return ScreenOf(*a).x < ScreenOf(*b).x; });
        std::vector<int> steps;
        for (Object* o : options)
            steps.push_back(StepDrawnAt(ScreenOf(*o)));
        return steps;
    }
    // Lists the placed steps in child order, without sorting. The drop target sits under the same
    // parent and is left out, as it shows no step.
    std::vector<int> DrawnFinished() {
        std::vector<int> steps;
        for (Object* o : ActiveChildren(Widget().FinishedParent()))
            if (o != Widget().Target())
                steps.push_back(StepDrawnAt(ScreenOf(*o)));
        return steps;
    }
    // Finds an option by its drawn colour, so the screen must be up to date. When the step is
    // missing, the failure is recorded without ending the test and null comes back, which callers
    // have to check.
    Object* OptionShowing(int step) {
        for (Object* o : ActiveChildren(Widget().OptionsParent()))
            if (StepDrawnAt(ScreenOf(*o)) == step)
                return o;
        ADD_FAILURE() << "step " << step << " is not on offer";
        return nullptr;
    }
    // Drags the option showing `step` onto the drop target.
    void DropOnTarget(int step, bool finger = false) {
        Object* option = OptionShowing(step);
        if (option && finger)
            TouchDrag(3, ScreenOf(*option), ScreenOf(*Widget().Target()));
        else if (option)
            MouseDrag(ScreenOf(*option), ScreenOf(*Widget().Target()));
        // The frame is stepped even when no option was found, and the drop's effects are read only
        // after it.
        tw->Step();
    }
};

TEST_F(OrderStepsTest, UpToFourOptionsAlwaysWithTheNextStepUntilTheProcedureIsRebuilt) {
    auto& order = Activity<OrderStepsActivity>(0);
    // With the mouse, then with a finger.
    for (auto [seed, finger] : {std::pair{1u, false}, std::pair{7u, true}, std::pair{2024u, false}}) {
        SCOPED_TRACE("seed " + std::to_string(seed) + (finger ? ", by finger" : ", by mouse"));
        // Seeding comes before GenerateUI(), which already draws the first options.
        storage::Random::Seed(seed);
        order.GenerateUI(0);
        tw->Step(2);
        ASSERT_TRUE(Widget().GetObject()->IsActiveInHierarchy());
        EXPECT_EQ(Tip(), "Put the seal change in order.");
        std::vector<int> before;
        for (int next = 0; next < 6; ++next) {
            std::vector<int> offered = DrawnOptions();
            // With next = 0 six steps are unplaced and four are offered; with next = 3 only three
            // are left, so three are offered.
            int unplaced = 6 - next;
            EXPECT_EQ(offered.size(), static_cast<size_t>(std::min(4, unplaced)));
            EXPECT_NE(std::find(offered.begin(), offered.end(), next), offered.end()) << "next step " << next;
            // The set drops duplicates, so equal sizes mean that no step is offered twice. It is
            // also sorted, so its first element is the lowest step on offer.
            std::set<int> distinct(offered.begin(), offered.end());
            EXPECT_EQ(distinct.size(), offered.size());
            EXPECT_GE(*distinct.begin(), next) << "only unplaced steps are offered";
            // At next = 2 the four unplaced steps 2 to 5 filled all four places. Placing 2 leaves
            // nothing new to draw, so the other three must keep their order.
            if (next == 3) {
                // Every unplaced step was on offer already: the options stay as they were.
                before.erase(std::find(before.begin(), before.end(), 2));
                EXPECT_EQ(offered, before);
            }
            before = offered;
            DropOnTarget(next, finger);
            EXPECT_EQ(order.IncorrectAttempts(), 0);
        }
        EXPECT_TRUE(order.IsCompleted());
        EXPECT_EQ(order.CorrectAttempts(), 6) << "five placements and the completion";
        EXPECT_EQ(DrawnFinished(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        order.StopInteraction();
        // The same activity object serves all three passes. Its counters are cleared here because
        // the next pass expects zero wrong attempts and exactly six correct ones again.
        order.ResetAttempts();
        order.DestroyUI();
        tw->Step();
        EXPECT_FALSE(Widget().GetObject()->IsActiveSelf());
    }
}

TEST_F(OrderStepsTest, AWrongStepOnTheTargetCostsAnAttemptAndGoesBackToItsPlace) {
    auto& order = Activity<OrderStepsActivity>(0);
    // The next step third; steps 2, 1 and 5 around it.
    ScriptedDraws draws({2, 1, 0, 2});
    order.GenerateUI(0);
    tw->Step(2);
    // The first draw picks place 2 of 4 for step 0. The others come from the shrinking list of
    // remaining steps: index 1 of {1,2,3,4,5} is 2, index 0 of {1,3,4,5} is 1, and index 2 of
    // {3,4,5} is 5. Together that gives 2, 1, 0, 5.
    EXPECT_EQ(draws.Ranges(), (std::vector<int>{4, 5, 4, 3}));
    ASSERT_EQ(DrawnOptions(), (std::vector<int>{2, 1, 0, 5}));

    // Hovering an option names it; leaving it brings the instructions back.
    Object* wrong = OptionShowing(2);
    ASSERT_TRUE(wrong);
    // The place is noted before any drag, so that the end of the test can check that the option
    // returned exactly there.
    Vec2 home = ScreenOf(*wrong);
    Hover(home);
    EXPECT_EQ(Tip(), "Remove the cover");
    Hover({640, 700});
    EXPECT_EQ(Tip(), "Put the seal change in order.");

    // Dropped beside the target: nothing is judged.
    Vec2 target = ScreenOf(*Widget().Target());
    MouseDrag(home, {target.x, target.y + 200});
    tw->Step();
    EXPECT_EQ(order.IncorrectAttempts() + order.CorrectAttempts(), 0);
    EXPECT_EQ(DrawnOptions(), (std::vector<int>{2, 1, 0, 5}));

    // Step 0 is due, so step 2 is wrong although it is on offer. This drop goes by finger, the
    // earlier miss by mouse.
    DropOnTarget(2, true);
    EXPECT_EQ(order.IncorrectAttempts(), 1);
    EXPECT_EQ(order.CorrectAttempts(), 0);
    EXPECT_EQ(DrawnOptions(), (std::vector<int>{2, 1, 0, 5})) << "back among the options";
    EXPECT_EQ(StepDrawnAt(home), 2) << "in its own place";
    EXPECT_TRUE(DrawnFinished().empty());
    EXPECT_TRUE(order.LongResponseToast());
}

TEST_F(OrderStepsTest, StoppedAfterTheLastFailureTheRestFollowsInOrder) {
    auto& order = Activity<OrderStepsActivity>(0);
    ScriptedDraws draws({2, 1, 0, 2});
    order.GenerateUI(0);
    tw->Step(2);
    DropOnTarget(0);
    EXPECT_EQ(order.CorrectAttempts(), 1);
    // Step 1 is due now, so 3 is wrong. Step 3 was not among the first four options 2, 1, 0, 5, so
    // it must have come in after step 0 was placed.
    DropOnTarget(3);
    // Stopping is called directly after a single wrong drop. It has to place the five remaining
    // steps itself, remove the options and hide the target.
    order.StopInteraction();
    tw->Step();
    EXPECT_EQ(DrawnFinished(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_FALSE(Widget().Target()->IsActiveSelf());
    EXPECT_TRUE(DrawnOptions().empty());
    EXPECT_EQ(order.FinishedSteps().size(), 6u);
    // The laid-out steps take no more drags.
    Object* last = ActiveChildren(Widget().FinishedParent()).back();
    MouseDrag(ScreenOf(*last), {100, 600});
    tw->Step();
    EXPECT_EQ(DrawnFinished(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    order.DestroyUI();
    // A second DestroyUI() must do no harm.
    order.DestroyUI();
    tw->Step();
    EXPECT_FALSE(Widget().GetObject()->IsActiveSelf());
    // One active child is tolerated because the drop target shares this parent with the placed
    // steps.
    EXPECT_TRUE(ActiveChildren(Widget().FinishedParent()).size() <= 1u);
}

}  // namespace
}  // namespace cueplay::activities::testing
