/*
 * Measures how a label breaks, sizes and places its text inside a fixed rectangle. Tests get a
 * label from Label, change one setting and read the layout straight away, without stepping a
 * frame, so the layout has to follow the latest text, size and settings whenever it is asked for.
 * Expected values are mostly relations, such as fitting in the width or being wider than plain
 * text, so that they do not depend on exact glyph sizes.
 */
#include <gtest/gtest.h>

#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace cueplay::ui {
namespace {

class TextTest : public testing::UiTest {
  protected:
    Text* Label(const std::string& text, engine::Vec2 size, float fontSize = 20) {
        auto* t = Box("Label", {0, 0}, size)->AddComponent<Text>();
        t->SetText(text);
        t->SetFontSize(fontSize);
        return t;
    }
    // Changes the probe's text and size for good, so pass a label kept for this purpose. The 0.01
    // absorbs float rounding in the measured lines.
    static bool FitsAt(Text& probe, const std::string& text, float size) {
        probe.SetText(text);
        probe.SetFontSize(size);
        engine::Vec2 box = probe.GetObject()->Rect().ResolvedSize();
        const TextLayout& l = probe.Layout();
        return l.width <= box.x + 0.01f && l.height <= box.y + 0.01f;
    }
};

TEST_F(TextTest, WrapsAtSpacesWithinTheWidth) {
    Text* t = Label("one two three four five six seven eight", {120, 400});
    ASSERT_GT(t->LineCount(), 2);
    for (const LayoutLine& line : t->Layout().lines) {
        EXPECT_LE(line.width, 120.01f);
        ASSERT_FALSE(line.runs.empty());
        EXPECT_NE(line.runs.front().text.front(), ' ');  // a wrapped line starts at a word
    }
    EXPECT_GT(t->PreferredWidth(), 120.0f);  // unwrapped, it is one long line
    // Without wrapping the text stays on one line even though it is wider than the rectangle.
    t->SetWrapping(false);
    EXPECT_EQ(t->LineCount(), 1);
}

TEST_F(TextTest, BreaksAWordThatIsWiderThanTheLine) {
    Text* t = Label("abcdefghijklmnopqrstuvwxyz", {60, 400});
    EXPECT_GT(t->LineCount(), 2);
    std::string joined;
    for (const LayoutLine& line : t->Layout().lines) {
        EXPECT_LE(line.width, 60.01f);
        for (auto& run : line.runs)
            joined += run.text;
    }
    // Joining the pieces gives back the word, so breaking neither drops a letter nor adds a
    // hyphen.
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
}

TEST_F(TextTest, NewlinesAndStylesChangeTheMeasuredSize) {
    Text* t = Label("line\nline", {400, 400});
    EXPECT_EQ(t->LineCount(), 2);
    float plain = Label("word", {400, 400})->PreferredWidth();
    float bold = Label("<b>word</b>", {400, 400})->PreferredWidth();
    float big = Label("<size=40>word</size>", {400, 400})->PreferredWidth();
    EXPECT_GT(bold, plain);
    // The tag's 40 is twice the label's 20; the margin of a tenth leaves room for glyph widths
    // that do not scale exactly.
    EXPECT_NEAR(big, plain * 2, plain * 0.1f);
}

TEST_F(TextTest, AutoSizeChoosesTheLargestSizeThatFits) {
    const std::string text = "Turn the valve until the pressure gauge reads two bar";
    Text* t = Label(text, {200, 80});
    t->SetFontSizeRange(8, 60);
    t->SetAutoSizing(true);
    float chosen = t->FontSize();
    // A second label of the same size measures at fixed sizes, which leaves the one under test in
    // automatic mode.
    Text* probe = Label("", {200, 80});
    EXPECT_TRUE(FitsAt(*probe, text, chosen));
    // The next whole unit up must already overflow. A step of 1 leaves the search free to stop a
    // fraction below the true limit.
    EXPECT_FALSE(FitsAt(*probe, text, chosen + 1));
    EXPECT_GT(chosen, 8.0f);
    EXPECT_LT(chosen, 60.0f);

    // A short text reaches the maximum; one that never fits gets the minimum.
    t->SetText("ok");
    EXPECT_FLOAT_EQ(t->FontSize(), 60.0f);
    t->SetText(std::string(400, 'w'));
    // The minimum is a floor: the 400 letters still overflow at 8, but the size goes no lower.
    EXPECT_FLOAT_EQ(t->FontSize(), 8.0f);
    // A wider rectangle allows a larger size for the same text.
    t->SetText(text);
    // Only the rectangle changes here, so the chosen size must depend on it as well as on the
    // text.
    t->GetObject()->Rect().SetSizeDelta({400, 80});
    EXPECT_GT(t->FontSize(), chosen);
    // Off again, the label uses its own size.
    t->SetAutoSizing(false);
    EXPECT_FLOAT_EQ(t->FontSize(), 20.0f);
}

TEST_F(TextTest, FirstLinkTargetIsQueryable) {
    Text* t = Label("See <link=\"https://example.org/\">the site</link>.", {400, 100});
    EXPECT_EQ(t->FirstLinkTarget(), "https://example.org/");
    EXPECT_EQ(t->PlainText(), "See the site.");
    t->SetText("no link");
    // Once the link is gone the target is empty; the earlier one is not kept.
    EXPECT_EQ(t->FirstLinkTarget(), "");
}

TEST_F(TextTest, AlignmentPlacesLinesInTheRectangle) {
    Text* t = Label("hi", {400, 100});
    t->SetAlignment(Text::HorizontalAlignment::Right, Text::VerticalAlignment::Bottom);
    // Index 2 is the place after the last letter of "hi", so this caret marks the end of the line.
    engine::Rect caretEnd = t->CaretRect(2);
    engine::Rect local = t->GetObject()->Rect().LocalRect();
    EXPECT_NEAR(caretEnd.x, local.x + local.width, 0.01f);
    EXPECT_NEAR(caretEnd.y, local.y, 0.01f);
    t->SetAlignment(Text::HorizontalAlignment::Center, Text::VerticalAlignment::Middle);
    engine::Rect start = t->CaretRect(0);
    // Centred text leaves equal gaps: left edge to first caret, and last caret to right edge.
    EXPECT_NEAR(start.x - local.x, local.x + local.width - t->CaretRect(2).x, 0.01f);
    EXPECT_NEAR(start.y - local.y, local.y + local.height - (start.y + start.height), 0.01f);
}

}  // namespace
}  // namespace cueplay::ui
