/*
 * Runs a toast through simulated time and checks its text, its length on screen and its answer to
 * presses and touches. The fixture builds a small canvas with the toast, hands it its icons, label
 * and animator, and sets the timing before the first step. The tests then call Response, Info or
 * Hide, step the world, and read the result from the animator's "isVisible" flag, the label and
 * ToastTimeRemaining. The formatting test needs no world, because the text functions are static.
 */
#include "playback/shell/FeedbackToastUI.h"

#include <gtest/gtest.h>

#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace cueplay::playback {
namespace {

// A toast stays for BASE plus PER_CHAR for each character of the formatted text, at most MAX. The
// sliding time comes on top of that.
constexpr float BASE = 2.0f;
constexpr float PER_CHAR = 0.1f;
constexpr float MAX = 6.0f;

TEST(FeedbackToastFormatTest, LinesBreakAtTheFirstSpaceFromIndexSixty) {
    EXPECT_EQ(FeedbackToastUI::FormatText("Correct!"), "Correct!\n");
    // The text has 27 characters, and its own line break stays. The closing line break makes 28.
    std::string twoLines = "Incorrect.\n1 of 3 attempts.";
    EXPECT_EQ(FeedbackToastUI::FormatText(twoLines).size(), 28u);
    EXPECT_EQ(FeedbackToastUI::FormatText(twoLines), "Incorrect.\n1 of 3 attempts.\n");

    // 64 letters, a space at index 64, then a second long stretch with a space at index 62 of it.
    std::string first(64, 'a');
    std::string second = std::string(62, 'b') + " tail";
    // Each break takes the place of a space, so the text keeps its length. Counting starts anew
    // after a break: the second space is at index 127 of the whole text but at 62 of its own line.
    std::string broken = FeedbackToastUI::InsertNewLines(first + " " + second);
    EXPECT_EQ(broken, first + "\n" + std::string(62, 'b') + "\ntail");

    // Without a space there is nowhere to break, so a long word stays whole.
    std::string word(100, 'x');
    EXPECT_EQ(FeedbackToastUI::InsertNewLines(word), word);
    std::string sixty(60, 'y');
    EXPECT_EQ(FeedbackToastUI::InsertNewLines(sixty), sixty);
    // Code units, not bytes: 59 accented letters are 59 units, so no break even with a space after.
    std::string accented;
    for (int i = 0; i < 59; ++i)
        accented += "\xC3\xA9";
    // The space is at unit 59, one short of the limit. Counted in bytes it would be at 118 and
    // would become a break.
    EXPECT_EQ(FeedbackToastUI::InsertNewLines(accented + " x"), accented + " x");
}

class FeedbackToastTest : public ::testing::Test {
  protected:
    FeedbackToastTest() : tw(0.05) {
        auto& w = tw.World();
        w.Screen() = {854, 520};
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        engine::Object* toastObject = w.CreateObject("Toast", root);
        // Anchored to the middle of the top edge of an 854 by 520 screen and set 40 down, the
        // strip is centred on (427, 480), the point the press and touch test uses.
        toastObject->Rect().Place({0.5f, 1}, {0, -40}, {500, 80});
        toastObject->AddComponent<ui::Image>();
        animator = toastObject->AddComponent<ui::Animator>();
        incorrect = w.CreateObject("Incorrect", toastObject);
        correct = w.CreateObject("Correct", toastObject);
        info = w.CreateObject("Info", toastObject);
        collapse = w.CreateObject("Collapse", toastObject);
        next = w.CreateObject("Next", toastObject);
        text = w.CreateObject("Text", toastObject)->AddComponent<ui::Text>();
        toast = toastObject->AddComponent<FeedbackToastUI>();
        toast->SetElements({incorrect, correct, info, collapse, next, text, animator, toastObject});
        toast->SetTiming(BASE, PER_CHAR, MAX);
        tw.Step();
    }

    cueplay::testing::TestWorld tw;
    ui::Animator* animator = nullptr;
    engine::Object *incorrect = nullptr, *correct = nullptr, *info = nullptr, *collapse = nullptr,
                   *next = nullptr;
    ui::Text* text = nullptr;
    FeedbackToastUI* toast = nullptr;
};

TEST_F(FeedbackToastTest, ShowsForBasePlusPerCharacterTimeThenSlidesOut) {
    EXPECT_FALSE(toast->IsVisible()) << "no toast shown yet";
    // Until the first toast the icons stay active, as they were created. Only a Response or Info
    // call sorts them.
    EXPECT_TRUE(incorrect->IsActiveSelf());
    EXPECT_TRUE(next->IsActiveSelf());

    // The third argument decides between the Next icon and the Collapse icon. The fourth marks a
    // long response, which takes the maximum time whatever its length.
    toast->Response("Correct!", true, false, false);
    EXPECT_EQ(FeedbackToastUI::Instance(), toast);
    EXPECT_TRUE(animator->GetBool("isVisible"));
    EXPECT_EQ(text->GetText(), "Correct!\n");
    EXPECT_TRUE(correct->IsActiveSelf());
    EXPECT_FALSE(incorrect->IsActiveSelf());
    EXPECT_TRUE(collapse->IsActiveSelf());
    EXPECT_FALSE(next->IsActiveSelf());
    // "Correct!" has 8 characters and the added line break is the ninth, so 2 + 0.9 = 2.9 s. The
    // half second added below is the slide.
    float shown = BASE + 9 * PER_CHAR;  // 2.9 s
    EXPECT_NEAR(toast->ToastTimeRemaining(), shown + 0.5f, 1e-4);

    // 2.8 s is just short of the 2.9 s and the next 0.2 s passes it, so the two checks enclose the
    // moment of hiding.
    tw.StepSeconds(2.8);
    EXPECT_TRUE(animator->GetBool("isVisible"));
    tw.StepSeconds(0.2);
    EXPECT_FALSE(animator->GetBool("isVisible"));
    EXPECT_FLOAT_EQ(toast->ToastTimeRemaining(), 0.0f) << "the length drops to 0 when the slide-out starts";

    // By length this would stay 2 + 201 * 0.1 = 22.1 s, so the cap of 6 s applies.
    toast->Info(std::string(200, 'z'), false);
    EXPECT_NEAR(toast->ToastTimeRemaining(), MAX + 0.5f, 1e-4) << "capped at the maximum";
    EXPECT_TRUE(info->IsActiveSelf());
    // "x" alone would stay 2.2 s. The second half second is the wait for the info toast to slide
    // out, which is why the icons are checked only 0.6 s later.
    toast->Response("x", false, true, true);
    EXPECT_NEAR(toast->ToastTimeRemaining(), MAX + 0.5f + 0.5f, 1e-4) << "a long response stays the maximum";
    tw.StepSeconds(0.6);
    EXPECT_TRUE(next->IsActiveSelf());
    EXPECT_TRUE(incorrect->IsActiveSelf());
}

TEST_F(FeedbackToastTest, ASecondResponseHidesWaitsHalfASecondAndCountsIt) {
    toast->Response("Incorrect.\n1 of 3 attempts.", false, false, false);
    // The first toast lasts 2 + 28 * 0.1 = 4.8 s, so after one second it is still showing when the
    // second arrives.
    tw.StepSeconds(1.0);
    toast->Response("Correct!", true, true, false);
    EXPECT_FALSE(animator->GetBool("isVisible")) << "the old toast slides out first";
    // 2.9 s for the new text, 0.5 s for its slide and 0.5 s of waiting make 3.9 s.
    EXPECT_NEAR(toast->ToastTimeRemaining(), BASE + 9 * PER_CHAR + 0.5f + 0.5f, 1e-4);
    tw.StepSeconds(0.45);
    EXPECT_FALSE(animator->GetBool("isVisible"));
    // The old text has to stay while its toast slides out. The new one is set only when the wait
    // is over, between 0.45 s and 0.55 s.
    EXPECT_EQ(text->GetText(), "Incorrect.\n1 of 3 attempts.\n");
    tw.StepSeconds(0.1);
    EXPECT_TRUE(animator->GetBool("isVisible"));
    EXPECT_EQ(text->GetText(), "Correct!\n");
    EXPECT_TRUE(next->IsActiveSelf());
}

TEST_F(FeedbackToastTest, AtRestTheStripDrawsNothingAndItsLinesAreNotBrokenAgain) {
    auto* back = animator->GetObject()->GetComponent<ui::Image>();
    toast->Response("Correct!", true, false, false);
    tw.Step();
    EXPECT_TRUE(back->IsEnabled() && text->IsEnabled());
    // The toast needs 2.9 s and 0.5 s of sliding, 3.4 s in all, so by now it is at rest.
    tw.StepSeconds(3.5);  // shown, then slid out
    EXPECT_FALSE(back->IsEnabled()) << "a strip taller than the slide would still show";
    EXPECT_FALSE(text->IsEnabled());
    EXPECT_FALSE(toast->MouseOverToast());

    // A label that keeps the toast's own line breaks shrinks within its range to fit the longest.
    text->SetWrapping(false);
    text->SetFontSizeRange(10, 16);
    text->GetObject()->Rect().SetSizeDelta({400, 60});
    // The first space from index 60 is at 64, after "filter", so the toast makes one line of 64
    // characters and a second one, "head, left.".
    toast->Response("Not that one. Look for the small screw on the side of the filter head, left.", false,
                    false, false);
    tw.Step();
    EXPECT_TRUE(back->IsEnabled()) << "shown again";
    EXPECT_LT(text->FontSize(), 16.0f);
    EXPECT_LE(text->PreferredWidth(), 400.0f);
    EXPECT_EQ(text->Layout().lines.size(), 3u) << "the toast's two lines and the empty last one, no more";
    toast->Response("Correct!", true, false, false);
    // Past the half second of waiting, so the label already holds the short text.
    tw.StepSeconds(0.6);
    EXPECT_EQ(text->FontSize(), 16.0f) << "a short text takes the largest size";
}

TEST_F(FeedbackToastTest, PressingDismissesAndOnlyAnEndingTouchCountsAsOverTheToast) {
    toast->Response("Correct!", true, false, false);
    tw.StepSeconds(1.0);
    tw.Click({427, 480});  // the toast hangs from the top edge
    EXPECT_FALSE(animator->GetBool("isVisible"));
    EXPECT_FLOAT_EQ(toast->ToastTimeRemaining(), 0.0f);

    EXPECT_TRUE(toast->MouseOverToast())
        << "with no touch input the mouse released on the toast is the finger";
    tw.Step();
    toast->Response("Correct!", true, false, false);
    EXPECT_FALSE(toast->MouseOverToast());
    // Hiding at once cuts the 3.4 s of this toast to the half second it keeps from its start.
    toast->Hide();
    EXPECT_NEAR(toast->ToastTimeRemaining(), 0.5f, 1e-4) << "0.5 s after the toast's start at the earliest";
    tw.Input().TouchDown(0, {427, 480});
    tw.Step();
    EXPECT_FALSE(toast->MouseOverToast()) << "a touch that begins does not count";
    tw.Input().TouchUp(0, {427, 480});
    tw.Step();
    EXPECT_TRUE(toast->MouseOverToast());
    // A touch that ends elsewhere must not count either, so both the phase and the place matter.
    tw.Input().TouchDown(0, {100, 100});
    tw.Step();
    tw.Input().TouchUp(0, {100, 100});
    tw.Step();
    EXPECT_FALSE(toast->MouseOverToast()) << "outside the toast";
}

}  // namespace
}  // namespace cueplay::playback
