/*
 * Parses marked-up strings and compares the resulting spans with a compact list of expected ones.
 * Check does this for text and style, with Expect as the shape of one span and Hex turning colours
 * into comparable strings. Link targets, plain text and the literal mode are tested on the parse
 * result directly, because Check looks only at spans. Text that shares one style is expected to
 * come back as a single span, so the number of spans matters as much as their content.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace cueplay::ui {
namespace {

// One span of a parse, written compactly: text, then flags.
struct Expect {
    // The defaults describe text outside any tag: the base size 20 that Check parses with, no
    // colour of its own and link -1 for none. A case therefore names only what its tags change.
    Expect(std::string t, bool b = false, bool i = false, float s = 20, std::string c = "", int l = -1)
        : text(std::move(t)), bold(b), italic(i), size(s), color(std::move(c)), link(l) {}
    std::string text;
    bool bold;
    bool italic;
    float size;
    std::string color;  // "" for the label's own, else "#rrggbb"
    int link;
};

std::string Hex(const std::optional<engine::Color>& c) {
    if (!c)
        return "";
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<int>(c->r * 255 + 0.5f),
                  static_cast<int>(c->g * 255 + 0.5f), static_cast<int>(c->b * 255 + 0.5f));
    return buf;
}

void Check(const std::string& source, const std::vector<Expect>& expected) {
    SCOPED_TRACE(source);
    RichText t = RichText::Parse(source, 20);
    // A wrong count must stop here, since the loop indexes the spans by the expected list. It
    // leaves only this function; the calling test goes on with its next case.
    ASSERT_EQ(t.spans.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const TextSpan& s = t.spans[i];
        EXPECT_EQ(s.text, expected[i].text);
        EXPECT_EQ(s.style.bold, expected[i].bold) << s.text;
        EXPECT_EQ(s.style.italic, expected[i].italic) << s.text;
        EXPECT_FLOAT_EQ(s.style.size, expected[i].size) << s.text;
        EXPECT_EQ(Hex(s.style.color), expected[i].color) << s.text;
        EXPECT_EQ(s.style.link, expected[i].link) << s.text;
    }
}

TEST(RichTextTest, TagsStyleTheirText) {
    Check("plain", {{"plain"}});
    Check("a <b>bold</b> word", {{"a "}, {"bold", true}, {" word"}});
    Check("<i>it</i>", {{"it", false, true}});
    Check("<color=#FF8000>hot</color>", {{"hot", false, false, 20, "#ff8000"}});
    Check("<color=\"#00ff00\">go</color>!", {{"go", false, false, 20, "#00ff00"}, {"!"}});
    Check("<color=red>r</color>", {{"r", false, false, 20, "#ff0000"}});
    // Sizes can be absolute, a share of the base or an offset from it: 30, 50% of 20 = 10, and 20
    // + 4 = 24.
    Check("<size=30>big</size><size=50%>half</size><size=+4>more</size>",
          {{"big", false, false, 30}, {"half", false, false, 10}, {"more", false, false, 24}});
    // The break becomes a newline inside the same span, as the style does not change.
    Check("x<br>y", {{"x\ny"}});
}

TEST(RichTextTest, TagsNestAndCloseTheInnermostOfTheirKind) {
    Check("<b>a<i>b<color=#0000ff>c</color>d</i>e</b>f", {{"a", true},
                                                          {"b", true, true},
                                                          {"c", true, true, 20, "#0000ff"},
                                                          {"d", true, true},
                                                          {"e", true},
                                                          {"f"}});
    // Closing the inner colour brings back the outer red, not the label's own colour.
    Check("<color=#ff0000>r<color=#00ff00>g</color>r</color>", {{"r", false, false, 20, "#ff0000"},
                                                                {"g", false, false, 20, "#00ff00"},
                                                                {"r", false, false, 20, "#ff0000"}});
    // A closing tag with nothing open closes nothing and is not shown.
    Check("a</b>b", {{"ab"}});
}

TEST(RichTextTest, MalformedTagsAreShownAsText) {
    Check("1 < 2", {{"1 < 2"}});
    Check("a <b unclosed", {{"a <b unclosed"}});
    Check("<unknown>x</unknown>", {{"<unknown>x</unknown>"}});
    // Five digits are not a colour, so the whole tag stays in the text.
    Check("<color=#12345>x", {{"<color=#12345>x"}});
    Check("<size=big>x", {{"<size=big>x"}});
    // Only the first '<' is literal; the second one still opens a valid tag.
    Check("<<b>x</b>", {{"<"}, {"x", true}});
    Check("<>", {{"<>"}});
}

TEST(RichTextTest, LinksKeepTheirTargetsInOrder) {
    RichText t = RichText::Parse(
        "Sign up at <link=\"https://example.org/signup/\">https://example.org/signup/</link> or "
        "<link=help>help</link>",
        20);
    ASSERT_EQ(t.links.size(), 2u);
    EXPECT_EQ(t.links[0], "https://example.org/signup/");
    EXPECT_EQ(t.links[1], "help");
    EXPECT_EQ(t.PlainText(), "Sign up at https://example.org/signup/ or help");
    // A span's link is an index into t.links. The spans here are the lead-in, the first link, " or
    // " and the second link, so the links are at 1 and 3.
    EXPECT_EQ(t.spans[1].style.link, 0);
    EXPECT_EQ(t.spans[3].style.link, 1);
}

TEST(RichTextTest, DisabledRichTextShowsTheSourceLiterally) {
    RichText t = RichText::Parse("<b>pass</b>", 20, false, false, false);
    ASSERT_EQ(t.spans.size(), 1u);
    // Tags stay in the text and split nothing, so there is one span.
    EXPECT_EQ(t.spans[0].text, "<b>pass</b>");
    EXPECT_FALSE(t.spans[0].style.bold);
}

}  // namespace
}  // namespace cueplay::ui
