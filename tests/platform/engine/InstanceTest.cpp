/*
 * Tests state that is reached through static calls or lives as long as the world: single
 * instances, world services, the frame clock, the input snapshot, and the layout of rectangles.
 * TestWorld supplies a clock and an input source under the test's control, and Step runs frames.
 * Input events are reported first and show up in the static Input calls after the next Step. The
 * rectangle test needs no frames, since sizes and corners are read straight after they are set.
 */
#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "tests/support/TestWorld.h"

using namespace cueplay::engine;
using cueplay::testing::TestWorld;

namespace {

class Service : public SingleInstance<Service> {
  public:
    // Keeps the answer of ClaimInstance so that a test can see whether this object became the
    // instance.
    bool claimed = false;

  protected:
    void OnCreated() override { claimed = ClaimInstance(); }
};

class Counter {
  public:
    int value = 0;
};

TEST(InstanceTest, PersistentInstanceSurvivesSceneChangeAndDuplicateRemovesItself) {
    TestWorld tw;
    auto& scenes = tw.World().Scenes();
    // Both scenes carry the service, as the start scene of the application does.
    auto build = [](World& w) {
        w.CreateObject("Services")->AddComponent<Service>();
        w.CreateObject("Screen");
    };
    scenes.Register("A", build);
    scenes.Register("B", build);
    scenes.LoadSceneAsync("A");
    tw.Step();
    Service* first = Service::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);
    // The claim also made the object persistent, which is why the next scene load does not remove
    // it.
    EXPECT_TRUE(tw.World().IsPersistent(first->GetObject()));

    scenes.LoadSceneAsync("B");
    // The first frame loads scene B. The second gives the duplicate's deferred removal time to
    // finish.
    tw.Step(2);
    EXPECT_EQ(Service::Instance(), first);
    // The duplicate built with scene B destroyed its own object; only B's screen and one service remain.
    EXPECT_EQ(tw.World().FindComponents<Service>().size(), 1u);
    // Only the screen counts as a root of the active scene. The persistent service is not among
    // them.
    EXPECT_EQ(tw.World().ActiveScene()->RootCount(), 1u);
    EXPECT_NE(tw.World().Find("Screen"), nullptr);
}

// The inner block ends the life of the world, and nothing static may still point into it
// afterwards.
TEST(InstanceTest, WorldTeardownClearsInstancesAndServices) {
    {
        TestWorld tw;
        tw.World().CreateObject("S")->AddComponent<Service>();
        tw.World().Service<Counter>().value = 5;
        EXPECT_NE(Service::Instance(), nullptr);
    }
    EXPECT_EQ(World::Current(), nullptr);
    EXPECT_EQ(Service::Instance(), nullptr);
    TestWorld fresh;
    EXPECT_EQ(Service::Instance(), nullptr);
    // The new world makes its own Counter, so the 5 stored in the earlier one is gone.
    EXPECT_EQ(fresh.World().Service<Counter>().value, 0);
}

TEST(TimeAndInputTest, FrameClockAndPerFrameInputSnapshot) {
    // The clock moves 0.25 seconds with each step.
    TestWorld tw(0.25);
    tw.Step();
    EXPECT_EQ(Time::FrameCount(), 1u);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);  // the first frame has no predecessor
    tw.Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.25f);
    tw.Clock().Advance(5.0);  // a stall
    tw.Step();
    // The stall of 5 seconds and the usual 0.25 add up to 5.25. The unscaled time reports all of
    // it, while DeltaTime is capped at its maximum so that one long frame does not make movement
    // jump.
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 5.25, 1e-5);
    EXPECT_NEAR(Time::DeltaTime(), Time::MAXIMUM_DELTA_TIME, 1e-5);

    tw.Input().PrimaryDown({10, 20});
    tw.Input().TouchDown(7, {5, 5});
    tw.Step();
    EXPECT_TRUE(Input::GetPrimaryButtonDown());
    EXPECT_TRUE(Input::GetPrimaryButton());
    EXPECT_EQ(Input::PointerPosition(), (Vec2{10, 20}));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    // No new events arrive before this step. The "down" signal lasts a single frame, the button
    // still counts as held, and the resting finger turns Stationary.
    tw.Step();
    EXPECT_FALSE(Input::GetPrimaryButtonDown());
    EXPECT_TRUE(Input::GetPrimaryButton());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    tw.Input().PrimaryUp({11, 21});
    tw.Input().TouchMoved(7, {6, 6});
    tw.Input().EscapePressed();
    tw.Step();
    EXPECT_TRUE(Input::GetPrimaryButtonUp());
    EXPECT_TRUE(Input::GetEscapeDown());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    tw.Input().TouchUp(7, {6, 6});
    tw.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // A lifted finger is reported as Ended for one frame and leaves the list in the next.
    tw.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_FALSE(Input::GetEscapeDown());
}

TEST(RectTransformTest, AnchorsOffsetsAndWorldCorners) {
    TestWorld tw;
    Object* canvas = tw.World().CreateObject("Canvas");
    canvas->Rect().Place({0, 0}, {0, 0}, {854, 520});
    Object* panel = tw.World().CreateObject("Panel", canvas);
    panel->Rect().SetAnchors({0, 0}, {1, 1});
    panel->Rect().SetSizeDelta({0, 0});
    panel->Rect().SetOffsetMax({0, -40});  // everything below a 40-unit top bar
    // The panel stretches over the 854 x 520 canvas, and its top edge is pulled down by 40, which
    // leaves 480.
    EXPECT_EQ(panel->Rect().ResolvedSize(), (Vec2{854, 480}));
    EXPECT_EQ(panel->Rect().OffsetMin(), (Vec2{0, 0}));

    Object* button = tw.World().CreateObject("Button", panel);
    button->Rect().Place({0, 0}, {100, 50}, {20, 10});  // bottom-left anchored
    // Corner 0 is the bottom left and corner 2 the top right: (100, 50) plus the size (20, 10)
    // gives (120, 60).
    auto corners = button->Rect().WorldCorners();
    EXPECT_EQ(corners[0], (Vec2{100, 50}));
    EXPECT_EQ(corners[2], (Vec2{120, 60}));
    EXPECT_TRUE(button->Rect().ContainsWorldPoint({110, 55}));
    EXPECT_FALSE(button->Rect().ContainsWorldPoint({99, 55}));

    button->Rect().SetPivot({0.5f, 0.5f});
    // With the pivot in the middle, (110, 55) is the centre of the same box, so it has not moved
    // before the turn.
    button->Rect().SetAnchoredPosition({110, 55});
    button->Rect().SetRotation(90);
    // A 20 x 10 box turned a quarter is 10 wide and 20 tall around the same centre.
    EXPECT_TRUE(button->Rect().ContainsWorldPoint({110, 64}));
    // The turned box covers x 105 to 115 and y 45 to 65. Before the turn, both of these points
    // would have given the opposite answer.
    EXPECT_FALSE(button->Rect().ContainsWorldPoint({118, 55}));

    // Shrunk away to nothing (a hide animation), it covers not even its own centre.
    panel->Rect().SetScale({1, 0});
    // The zero scale is set on the panel, so the button is affected through its parent.
    EXPECT_FALSE(button->Rect().ContainsWorldPoint({110, 55}));
}

}  // namespace
