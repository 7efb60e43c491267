/*
 * Checks that the focus tracker turns reports from three sources into the same OnFocus and OnBlur
 * events: direct calls, the window's focus event and messages posted by the hosting page. A
 * Listener writes the events down as letters, so one string shows both their number and their
 * order. The last two tests cover lifetime: a destroyed tracker no longer answers the page, and a
 * second one gives way to the first.
 */
#include <gtest/gtest.h>

#include "core/AppFocusController.h"
#include "platform/web/PageBridge.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::core::AppFocusController;
using cueplay::testing::TestWorld;

namespace {

// Records F for focus and B for blur. Both handlers hold a pointer to this object and are not
// unsubscribed, so a Listener must not be moved and has to outlive the last event raised.
struct Listener {
    std::string events;
    explicit Listener(AppFocusController& focus) {
        focus.OnFocus.Subscribe([this](AppFocusController&) { events += "F"; });
        focus.OnBlur.Subscribe([this](AppFocusController&) { events += "B"; });
    }
};

TEST(AppFocusControllerTest, BlurThenFocusRaisesEachOnceAndLogsInOrder) {
    TestWorld tw;
    auto* focus = tw.World().CreateObject("Focus")->AddComponent<AppFocusController>();
    // No Step has run yet: the instance is set, and focus is assumed, as soon as the component is
    // added.
    EXPECT_EQ(AppFocusController::Instance(), focus);
    EXPECT_TRUE(focus->IsFocused());
    Listener listener(*focus);
    tw.Logs().Clear();
    focus->TabBlurred();
    EXPECT_FALSE(focus->IsFocused());
    focus->TabFocused();
    EXPECT_TRUE(focus->IsFocused());
    EXPECT_EQ(listener.events, "BF");
    ASSERT_EQ(tw.Logs().Entries().size(), 2u);
    EXPECT_EQ(tw.Logs().Entries()[0].Text, "Blurred");
    EXPECT_EQ(tw.Logs().Entries()[1].Text, "Focused");
}

TEST(AppFocusControllerTest, WindowReportsFeedItAndRepeatsAreRaisedToo) {
    TestWorld tw;
    auto* focus = tw.World().CreateObject("Focus")->AddComponent<AppFocusController>();
    Listener listener(*focus);
    focus->TabBlurred();                          // the page reports the tab hidden
    tw.World().OnApplicationFocus.Invoke(false);  // then the window loses focus
    // Repeats are not filtered out. Two blur reports in a row give BB, yet a single focus report
    // is enough to return to the focused state.
    EXPECT_FALSE(focus->IsFocused());
    tw.World().OnApplicationFocus.Invoke(true);
    EXPECT_TRUE(focus->IsFocused());
    EXPECT_EQ(listener.events, "BBF");
}

TEST(AppFocusControllerTest, HostingPageReachesItByName) {
    TestWorld tw;
    web::PageBridge::SetInstance(std::make_unique<web::FakePageBridge>());
    auto* focus = tw.World().CreateObject("Focus")->AddComponent<AppFocusController>();
    Listener listener(*focus);
    web::PageBridge::Instance()->Post("AppFocusController", "TabBlurred", "");
    tw.Step();
    EXPECT_FALSE(focus->IsFocused());
    web::PageBridge::Instance()->Post("AppFocusController", "TabFocused", "");
    tw.Step();
    EXPECT_TRUE(focus->IsFocused());
    EXPECT_EQ(listener.events, "BF");

    // Once the tracker is gone its page entry points are gone too.
    tw.World().Destroy(focus->GetObject());
    tw.Step();
    web::PageBridge::Instance()->Post("AppFocusController", "TabBlurred", "");
    tw.Step();
    // Only the listener is read from here on, because focus points to a destroyed component. The
    // string still being BF shows that the post had no effect.
    EXPECT_EQ(listener.events, "BF");
}

TEST(AppFocusControllerTest, SecondTrackerRemovesItselfAndTheFirstKeepsItsSubscribers) {
    TestWorld tw;
    auto& scenes = tw.World().Scenes();
    auto build = [](engine::World& w) { w.CreateObject("Focus")->AddComponent<AppFocusController>(); };
    scenes.Register("A", build);
    scenes.Register("B", build);
    scenes.LoadSceneAsync("A");
    tw.Step();
    AppFocusController* first = AppFocusController::Instance();
    ASSERT_NE(first, nullptr);
    Listener listener(*first);

    scenes.LoadSceneAsync("B");
    tw.Step(2);
    // The first tracker outlives the change from scene A to B, and the one built by B does not
    // replace it.
    EXPECT_EQ(AppFocusController::Instance(), first);
    EXPECT_EQ(tw.World().FindComponents<AppFocusController>().size(), 1u);
    tw.World().OnApplicationFocus.Invoke(false);  // reaches only the live tracker
    first->TabFocused();
    EXPECT_EQ(listener.events, "BF");
}

}  // namespace
