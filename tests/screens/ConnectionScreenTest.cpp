/*
 * Checks the loading and error overlay and the animated ring on small object trees built by hand,
 * without loading a scene. The overlay tests call the controller and read which objects are active
 * and what the labels say. They hold it to a few rules: designed texts return after custom ones, a
 * new operation starts without a percentage, and a button's action runs only after the overlay has
 * changed state. The ring test counts frames through one fill and fade, then checks the restart
 * and the mode where values are set from outside.
 */
#include "screens/overlay/ConnectionScreenController.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/overlay/LoadingRing.h"
#include "tests/support/TestWorld.h"

namespace cueplay::screens {
namespace {

class ConnectionScreenTest : public ::testing::Test {
  protected:
    ConnectionScreenTest() {
        auto& w = tw.World();
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        // The controller sits on this outer object and the overlay is its child, so hiding the
        // overlay does not deactivate the controller.
        engine::Object* holder = w.CreateObject("LoadingScreen", root);
        parent = w.CreateObject("Overlay", holder);
        loading = w.CreateObject("Loading", parent);
        error = w.CreateObject("Error", parent);
        retry = w.CreateObject("Retry", error);
        cancel = w.CreateObject("Cancel", loading);
        label = w.CreateObject("Label", loading)->AddComponent<ui::Text>();
        // Set before the controller is given the labels, because these are the designed texts it
        // has to bring back later.
        label->SetText("Loading...");
        errorLabel = w.CreateObject("ErrorLabel", error)->AddComponent<ui::Text>();
        errorLabel->SetText("Something went wrong.");
        progress = w.CreateObject("Progress", loading)->AddComponent<ui::Text>();
        screen = holder->AddComponent<ConnectionScreenController>();
        // The elements go by position and the first five share one pointer type, so a swapped pair
        // would still compile.
        screen->SetElements({parent, loading, error, retry, cancel, label, errorLabel, progress});
        parent->SetActive(false);
        tw.Step();
    }

    cueplay::testing::TestWorld tw;
    engine::Object* parent = nullptr;
    engine::Object* loading = nullptr;
    engine::Object* error = nullptr;
    engine::Object* retry = nullptr;
    engine::Object* cancel = nullptr;
    ui::Text* label = nullptr;
    ui::Text* errorLabel = nullptr;
    ui::Text* progress = nullptr;
    ConnectionScreenController* screen = nullptr;
};

TEST_F(ConnectionScreenTest, LoadingWithATextThenHideRestoresTheDesignedText) {
    // Shows a percentage first, so that EnableLoading has one to clear.
    screen->SetProgress(0.3f);
    screen->EnableLoading("Downloading module...", nullptr);
    EXPECT_TRUE(screen->IsLoadingShown());
    EXPECT_FALSE(error->IsActiveSelf());
    EXPECT_EQ(label->GetText(), "Downloading module...");
    // Without a cancel action there is nothing for the button to do, so it is hidden.
    EXPECT_FALSE(cancel->IsActiveSelf());
    EXPECT_FALSE(progress->GetObject()->IsActiveSelf()) << "a new operation starts without a percentage";

    screen->HideScreen();
    EXPECT_FALSE(screen->IsShown());
    // No text is passed this time, so the label must not keep the one from the previous operation.
    screen->EnableLoading(nullptr);
    EXPECT_EQ(label->GetText(), "Loading...");
}

TEST_F(ConnectionScreenTest, ProgressIsAWholePercentTruncated) {
    screen->EnableLoading(nullptr);
    // The value is cut and not rounded: 0.999 gives "99%", so "100%" does not appear before the
    // work is complete.
    for (auto [value, text] : {std::pair{0.5f, "50%"}, {1.0f, "100%"}, {0.999f, "99%"}, {0.0f, "0%"}}) {
        screen->SetProgress(value);
        EXPECT_TRUE(progress->GetObject()->IsActiveSelf());
        EXPECT_EQ(progress->GetText(), text);
    }
}

TEST_F(ConnectionScreenTest, ErrorTextDefaultsToTheDesignedOne) {
    screen->EnableError(nullptr, std::nullopt);
    EXPECT_TRUE(screen->IsErrorShown());
    EXPECT_FALSE(loading->IsActiveSelf());
    // As with cancel, a null retry action hides the button, while an action that does nothing is
    // enough to show it.
    EXPECT_FALSE(retry->IsActiveSelf());
    EXPECT_EQ(errorLabel->GetText(), "Something went wrong.");
    screen->EnableError([] {}, std::string("No connection to the server."));
    EXPECT_TRUE(retry->IsActiveSelf());
    EXPECT_EQ(errorLabel->GetText(), "No connection to the server.");
    // Goes from one error straight to the next without hiding, so the designed text has to return
    // on this path too.
    screen->EnableError(nullptr, std::nullopt);
    EXPECT_EQ(errorLabel->GetText(), "Something went wrong.");
}

TEST_F(ConnectionScreenTest, CancelHidesBeforeItsActionAndRetryShowsLoadingFirst) {
    std::vector<std::string> seen;
    // The action records the overlay's state from inside the call, which is how the order of
    // hiding and acting becomes visible.
    screen->EnableLoading(
        [&] { seen.push_back(screen->IsShown() ? "cancel while shown" : "cancel after hide"); });
    EXPECT_TRUE(cancel->IsActiveSelf());
    screen->CancelLoading();
    EXPECT_EQ(seen, (std::vector<std::string>{"cancel after hide"}));

    // Leaves a cancel action behind on purpose; neither the error nor the retry that follows may
    // let it run.
    screen->EnableLoading([&] { seen.push_back("stale cancel"); });
    screen->EnableError(
        [&] {
            seen.push_back(screen->IsLoadingShown() && !cancel->IsActiveSelf() ? "retry over loading"
                                                                               : "retry elsewhere");
        },
        std::nullopt);
    screen->OnRetryClick();
    EXPECT_EQ(seen.back(), "retry over loading");
    // Retry forgot the earlier cancel action.
    screen->CancelLoading();
    // Had the old action survived, the last entry would now be "stale cancel".
    EXPECT_EQ(seen.back(), "retry over loading");
}

// Unlike in the fixture, no frame runs before the first operation. The controller's first frame
// must then neither bring up the progress label nor take the operation's text for the designed
// one.
TEST(ConnectionScreenStartTest, AnOperationShownBeforeTheFirstFrameGetsNoPercentage) {
    cueplay::testing::TestWorld tw;
    auto& w = tw.World();
    engine::Object* holder = w.CreateObject("LoadingScreen");
    engine::Object* parent = w.CreateObject("Overlay", holder);
    engine::Object* loading = w.CreateObject("Loading", parent);
    auto* label = w.CreateObject("Label", loading)->AddComponent<ui::Text>();
    label->SetText("Loading...");
    auto* progress = w.CreateObject("Progress", loading)->AddComponent<ui::Text>();
    auto* screen = holder->AddComponent<ConnectionScreenController>();
    // This path uses no error part and no buttons, so those elements may be null.
    screen->SetElements({parent, loading, nullptr, nullptr, nullptr, label, nullptr, progress});
    screen->EnableLoading("Opening the video...", nullptr);
    tw.Step();
    EXPECT_FALSE(progress->GetObject()->IsActiveSelf());
    screen->HideScreen();
    EXPECT_EQ(label->GetText(), "Loading...") << "the designed text, not the early operation's";
}

TEST(LoadingRingTest, FillsInSixtyThreeFramesFadesInTwentyFiveAndRestartsWhenShownAgain) {
    cueplay::testing::TestWorld tw;
    engine::Object* root = tw.World().CreateObject("Canvas");
    root->AddComponent<ui::Canvas>();
    engine::Object* wheelObject = tw.World().CreateObject("Ring", root);
    auto* wheel = wheelObject->AddComponent<ui::Image>();
    wheel->SetType(ui::Image::Type::Filled);
    // The blue value is checked again after the fade, to show that only alpha was changed.
    wheel->SetColor(engine::Color::Rgba8(40, 120, 220));
    auto* ring = wheelObject->AddComponent<LoadingRing>();

    tw.Step();  // first frame: the wheel is taken, then one fill step
    int frames = 1;
    // The cap of 1000 ends the loop if the ring never leaves this state, so the count fails
    // instead of the test hanging.
    while (ring->CurrentState() == LoadingRing::State::FadeIn && frames < 1000) {
        tw.Step();
        ++frames;
    }
    EXPECT_EQ(frames, 63);
    EXPECT_FLOAT_EQ(wheel->FillAmount(), 1.0f);
    int fade = 0;
    while (ring->CurrentState() == LoadingRing::State::FadeOut && fade < 1000) {
        tw.Step();
        ++fade;
    }
    EXPECT_EQ(fade, 25);
    EXPECT_FLOAT_EQ(wheel->FillAmount(), 1.0f) << "the fill stays full while fading";
    EXPECT_FLOAT_EQ(wheel->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(wheel->GetColor().b, 220 / 255.0f);

    // Moves the ring on, so that the restart has something to undo.
    tw.Step(20);
    // No frame runs between this and the checks, so the reset must come from switching the object
    // off and on and not from the next update.
    wheelObject->SetActive(false);
    wheelObject->SetActive(true);
    EXPECT_FLOAT_EQ(ring->FillValue(), 0.0f);
    EXPECT_FLOAT_EQ(wheel->FillAmount(), 0.0f);
    EXPECT_EQ(ring->CurrentState(), LoadingRing::State::FadeIn);

    // In this mode the frames that follow must leave the given fill and alpha alone.
    ring->currentMode = LoadingRing::Mode::Value;
    ring->SetWheelFill(0.4f);
    ring->SetWheelAlpha(0.7f);
    tw.Step(5);
    EXPECT_FLOAT_EQ(wheel->FillAmount(), 0.4f);
    EXPECT_FLOAT_EQ(wheel->GetColor().a, 0.7f);
}

}  // namespace
}  // namespace cueplay::screens
