/*
 * Loads the activity scene for each test and checks how its image swap and order steps widgets lay
 * out what they hold. The widgets are not built here but fetched from UIPrefabs after the scene
 * has loaded. A test shows a widget, steps a frame so that the layout settles, then compares
 * corners as drawn with what the widget promises. Destroyed objects are given a step to disappear
 * before the next size is tried, since the same widget is reused throughout a test.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/scenes/ActivityScene.h"
#include "tests/support/TestWorld.h"
#include "widgets/ImageSwapButtonSlot.h"
#include "widgets/ImageSwapUIController.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::widgets {
namespace {

using engine::Object;
using engine::Vec2;

// The two widgets as the activity screen builds and wires them.
class SwapAndOrderWidgetsTest : public ::testing::Test {
  protected:
    SwapAndOrderWidgetsTest() {
        tw.World().Screen() = {854, 520};
        // In place before the scene loads, so that a player the scene builder asks for is a fake
        // one.
        media::MediaBackend::Current().CreateMediaPlayer = [](Object& o) -> media::MediaPlayer* {
            return o.AddComponent<media::FakeMediaPlayer>();
        };
        tw.World().Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
        tw.World().Scenes().LoadSceneAsync(screens::ACTIVITY_SCENE);
        // The load is asynchronous: the widgets are fetched only after these steps.
        tw.Step(2);
        swap = playback::UIPrefabs::Instance()->ISUIController.Get();
        order = playback::UIPrefabs::Instance()->OSUIController.Get();
    }

    cueplay::testing::TestWorld tw;
    ImageSwapUIController* swap = nullptr;
    OrderStepsUIController* order = nullptr;
};

TEST_F(SwapAndOrderWidgetsTest, SlotsFillTwoRowsUpToTwelveChoicesThenRowsOfSix) {
    ASSERT_TRUE(swap && order);
    EXPECT_FALSE(swap->GetObject()->IsActiveSelf()) << "hidden until used";
    struct Case {
        int choices, perRow, rows;
    };
    // Up to 12 choices are split over two rows with the odd one in the first: 5 gives 3 and 2.
    // Beyond that a row holds 6, so 13 gives 6, 6 and 1, and 20 gives 6, 6, 6 and 2.
    for (Case c :
         {Case{0, 0, 0}, Case{1, 1, 1}, Case{5, 3, 2}, Case{12, 6, 2}, Case{13, 6, 3}, Case{20, 6, 4}}) {
        SCOPED_TRACE(std::to_string(c.choices) + " choices");
        // Without this, an error logged for an earlier count would still be found below.
        tw.Logs().Clear();
        std::vector<Vec2> positions = swap->InitUI(c.choices);
        tw.Step();
        EXPECT_TRUE(swap->GetObject()->IsActiveSelf());
        ASSERT_EQ(positions.size(), static_cast<size_t>(c.choices));
        ASSERT_EQ(swap->ButtonSlots().size(), positions.size());
        // Rows are counted by distinct y values, which works only because slots in one row report
        // exactly the same y.
        std::set<float> rows;
        int firstRow = 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            Object* slot = swap->ButtonSlots()[i].Get();
            auto* s = slot->GetComponent<ImageSwapButtonSlot>();
            EXPECT_EQ(s->label->GetText(), std::to_string(i + 1));
            // The returned place is where the slot's picture corner is drawn, in the content
            // area's UI coordinates.
            Vec2 corner = s->buttonPos->Rect().WorldCorners()[1];
            EXPECT_NEAR(positions[i].x, corner.x, 0.01f) << "slot " << i;
            EXPECT_NEAR(positions[i].y, corner.y, 0.01f) << "slot " << i;
            rows.insert(positions[i].y);
            firstRow += positions[i].y == positions[0].y ? 1 : 0;
        }
        EXPECT_EQ(rows.size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(firstRow, c.perRow);
        // Too many choices are logged as an error but still laid out: the asserts above expect all
        // 20 slots.
        bool tooMany = c.choices > ImageSwapUIController::MAX_CHOICES;
        EXPECT_EQ(tw.Logs().Contains(engine::LogLevel::Error,
                                     "Cannot support more than 18 choices in Image Swap at the moment!"),
                  tooMany);
        if (tooMany) {
            Object* area = swap->ButtonSlots().front()->Parent();
            EXPECT_LT(swap->ButtonSlots().back()->Rect().WorldCorners()[1].y,
                      area->Rect().WorldCorners()[0].y)
                << "the fourth row lies below the area";
        }
        swap->DestroyUI();
        tw.Step();
        EXPECT_TRUE(swap->ButtonSlots().empty());
        EXPECT_FALSE(swap->GetObject()->IsActiveSelf());
        for (Object* left : swap->GetObject()->Find("ButtonsParent")->Children())
            EXPECT_TRUE(left->IsPendingDestroy()) << "no slot is left behind";
    }
    std::string defaultTip = swap->TipText()->GetText();
    swap->SetTip("Fit the seal");
    EXPECT_EQ(swap->TipText()->GetText(), "Fit the seal");
    // An empty tip brings back the text the widget started with.
    swap->SetTip("");
    EXPECT_EQ(swap->TipText()->GetText(), defaultTip);
}

TEST_F(SwapAndOrderWidgetsTest, TheFinishedRowHoldsTheWholeProcedureAndKeepsTheTargetLast) {
    EXPECT_FALSE(order->GetObject()->IsActiveSelf()) << "hidden until used";
    // The icon size changes between 10 and 11 steps, which is why both counts appear in the loop
    // below.
    EXPECT_EQ(OrderStepsUIController::GetIconSize(10), 130);
    EXPECT_EQ(OrderStepsUIController::GetIconSize(11), 90);
    Object* row = order->FinishedParent();
    for (int steps : {3, 6, 10, 11, 20}) {
        SCOPED_TRACE(std::to_string(steps) + " steps");
        order->ShowUI(steps);
        EXPECT_TRUE(order->GetObject()->IsActiveSelf());
        EXPECT_TRUE(order->Target()->IsActiveSelf());
        auto* grid = order->OptionsParent()->GetComponent<ui::GridLayoutGroup>();
        float icon = OrderStepsUIController::GetIconSize(steps);
        EXPECT_EQ(grid->CellSize(), (Vec2{icon, icon}));
        std::vector<Object*> placed;
        for (int i = 0; i < steps; ++i) {
            Object* o = tw.World().CreateObject("Placed" + std::to_string(i), order->OptionsParent());
            order->MoveButtonToFinished(o);
            placed.push_back(o);
        }
        tw.Step();
        // The extra child is the target, which stays last however many icons are moved in.
        ASSERT_EQ(row->ChildCount(), static_cast<size_t>(steps + 1));
        EXPECT_EQ(row->GetChild(row->ChildCount() - 1), order->Target());
        // Every step and the target lie inside the row as drawn.
        auto bounds = row->Rect().WorldCorners();
        for (size_t i = 0; i < row->ChildCount(); ++i) {
            auto c = row->GetChild(i)->Rect().WorldCorners();
            // Corner 0 is the lower left and corner 2 the upper right; half a unit of tolerance is
            // allowed.
            EXPECT_GE(c[0].x, bounds[0].x - 0.5f);
            EXPECT_LE(c[2].x, bounds[2].x + 0.5f);
            EXPECT_GE(c[0].y, bounds[0].y - 0.5f);
            EXPECT_LE(c[2].y, bounds[2].y + 0.5f);
        }
        // The icons have to be gone before the next round, or they would be counted in its row.
        for (Object* o : placed)
            tw.World().Destroy(o);
        tw.Step();
    }
    // Placing at an index past the end puts the icon last but one: before nothing, after all.
    for (int i = 0; i < 3; ++i)
        order->MoveButtonToFinished(tw.World().CreateObject("Placed", order->OptionsParent()));
    Object* moved = row->GetChild(0);
    // With three icons and the target in the row the highest index is 3, and 99 is cut to it.
    order->SetSiblingIndex(moved, 99);
    EXPECT_EQ(moved->SiblingIndex(), 3);

    std::string defaultTip = order->TipText()->GetText();
    order->SetTip("  Drain the casing\n ");
    EXPECT_EQ(order->TipText()->GetText(), "Drain the casing");
    order->SetTip("");
    EXPECT_EQ(order->TipText()->GetText(), defaultTip);
    order->HideTarget();
    EXPECT_FALSE(order->Target()->IsActiveSelf());
    order->HideUI();
    EXPECT_FALSE(order->GetObject()->IsActiveSelf());
}

}  // namespace
}  // namespace cueplay::widgets
