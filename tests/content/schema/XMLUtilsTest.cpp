/*
 * Checks the text helpers that prepare lesson content: trimming of whitespace, replacement of the
 * colour token, and resolution of module type and region tokens. Trimming and token resolution
 * depend only on their arguments. The colour token also depends on a skin pointer held statically
 * by XMLUtils, so those tests set it, read through it and make sure it is gone at the end, either
 * by hand or through the end of a TestWorld.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/schema/XMLUtils.h"
#include "tests/support/TestWorld.h"

using cueplay::XMLSchema::ISkinTextColors;
using cueplay::XMLSchema::XMLUtils;

namespace {

TEST(XMLUtilsTest, FixWhitespaceTrimsEveryLineAndKeepsTheLineBreaks) {
    // Blanks and tabs go from both ends of each line. The last line holds only two blanks and
    // becomes empty, so the result ends in a line break.
    EXPECT_EQ(XMLUtils::FixWhitespace("\n    Close the valve\n\t  then wait  \n    for the light\n  "),
              "\nClose the valve\nthen wait\nfor the light\n");
    // The carriage return is trimmed as trailing whitespace, so Windows line ends come out as
    // plain line feeds.
    EXPECT_EQ(XMLUtils::FixWhitespace("one\r\n  two\r\n"), "one\ntwo\n");
    // Lines that become empty are not dropped: three line breaks go in and three come out.
    EXPECT_EQ(XMLUtils::FixWhitespace("a\n\n   \nb"), "a\n\n\nb");
    EXPECT_EQ(XMLUtils::FixWhitespace(""), "");
    EXPECT_EQ(XMLUtils::FixWhitespace("  plain  "), "plain");
}

// A skin with one fixed colour. XMLUtils keeps a pointer to it and asks it at each replacement, so
// the object must live as long as it is set.
class FixedColor : public ISkinTextColors {
  public:
    explicit FixedColor(cueplay::engine::Color c) : _c(c) {}
    cueplay::engine::Color AltTextColor() const override { return _c; }

  private:
    cueplay::engine::Color _c;
};

TEST(XMLUtilsTest, TheColourTokenTakesTheSkinsAltTextColour) {
    // The alpha of 0.25 must not show in the result, which has six hex digits for red, green and
    // blue.
    FixedColor red({1.0f, 0.0f, 0.0f, 0.25f});
    XMLUtils::SetSkin(&red);
    EXPECT_EQ(XMLUtils::ParseColorTags("<color=__ALT_TEXT_COLOR__>valve</color> and __ALT_TEXT_COLOR__"),
              "<color=#FF0000>valve</color> and #FF0000");
    FixedColor odd({0.2f, 1.5f, -0.1f, 1.0f});  // 51, clamped 255, clamped 0
    XMLUtils::SetSkin(&odd);
    EXPECT_EQ(XMLUtils::ParseColorTags("__ALT_TEXT_COLOR__"), "#33FF00");
    FixedColor half({0.5f, 0.0039f, 0.998f, 1.0f});  // 127.5 rounds up, 0.99 to 1, 254.49 to 254
    XMLUtils::SetSkin(&half);
    EXPECT_EQ(XMLUtils::ParseColorTags("__ALT_TEXT_COLOR__"), "#8001FE");
    // The skins above are locals that are about to be destroyed. Clearing the pointer keeps it
    // from dangling and also brings back the default colour for the next check.
    XMLUtils::SetSkin(nullptr);
    EXPECT_EQ(XMLUtils::ParseColorTags("__ALT_TEXT_COLOR__"), "#2F6FDE") << "the default look's highlight";
    EXPECT_EQ(XMLUtils::ParseColorTags("no token here"), "no token here");
}

TEST(XMLUtilsTest, TheSkinEndsWithItsWorld) {
    // Declared outside the inner block, so the skin object is still alive when the second world
    // starts. A null skin there is due to the first world's end, not to the object's.
    FixedColor green({0.0f, 1.0f, 0.0f, 1.0f});
    {
        cueplay::testing::TestWorld tw;
        XMLUtils::SetSkin(&green);
        EXPECT_EQ(XMLUtils::ParseColorTags("__ALT_TEXT_COLOR__"), "#00FF00");
    }
    cueplay::testing::TestWorld next;
    EXPECT_EQ(XMLUtils::Skin(), nullptr);
    EXPECT_EQ(XMLUtils::ParseColorTags("__ALT_TEXT_COLOR__"), "#2F6FDE");
}

struct TokenCase {
    // Used for messages only. The test names are built from the case index, because googletest
    // allows no blanks or punctuation in them.
    const char* name;
    const char* text;
    const char* type;
    const char* region;
    const char* expected;
};

// googletest finds this function through the namespace of TokenCase and prints the case's name
// instead of the raw bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseModuleTypeTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(ParseModuleTypeTest, ResolvesTokensAndBlocks) {
    const TokenCase& c = GetParam();
    EXPECT_EQ(XMLUtils::ParseModuleType(c.text, c.type, c.region), c.expected) << c.name;
}

// The rows fix the order of the passes: the type's blocks first, then the region's, then deletion
// of the blocks left over. With Pump and eu, the PUMP block becomes "p", the EU block "metric",
// and the US block is deleted last, giving "p metric". Deleting earlier would lose the EU block. A
// substituted token brings its own underscore, and an empty region brings nothing, so the file
// name becomes "intro_Pump".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseModuleTypeTest,
    ::testing::Values(
        TokenCase{"the example line", "Open the __PUMP__pump valve__END____FAN__fan cover__END__ now", "Pump",
                  "", "Open the pump valve now"},
        TokenCase{"the example file name", "intro__MODULE_TYPE____MODULE_REGION__", "Pump", "", "intro_Pump"},
        TokenCase{"type and region substitution keep letter case", "a__MODULE_TYPE__b__MODULE_REGION__c",
                  "pUmp", "Eu", "a_pUmpb_Euc"},
        TokenCase{"a lower-case type selects the upper-case block", "x __PUMP__p__END__ __FAN__f__END__ y",
                  "pump", "", "x p  y"},
        TokenCase{"a lower-case block token is not the type's and is deleted", "x __pump__p__END__ y", "pump",
                  "", "x  y"},
        TokenCase{"a block across a line break keeps its token and loses its end",
                  "a __PUMP__one\ntwo__END__ b", "Fan", "", "a __PUMP__one\ntwo b"},
        TokenCase{"the selected type's block across a line break is not a block either",
                  "a __PUMP__one\ntwo__END__ b", "Pump", "", "a __PUMP__one\ntwo b"},
        TokenCase{"region blocks are resolved after type blocks",
                  "__PUMP__p__END__ __EU__metric__END____US__imperial__END__", "Pump", "eu", "p metric"},
        TokenCase{"an empty region touches no block", "__PUMP__p__END__|__EU__e__END__", "Pump", "", "p|"},
        TokenCase{"a lone end token is deleted", "done__END__.", "Pump", "", "done."},
        TokenCase{"the token's underscores may open the end token", "[__PUMP__END__]", "Pump", "", "[]"},
        TokenCase{"a type token without an end stays", "__PUMP__ alone", "Pump", "", "__PUMP__ alone"},
        TokenCase{"every block on a line resolves", "__PUMP__a__END__-__PUMP__b__END__", "Pump", "", "a-b"},
        TokenCase{"a block's text loses a repeated token", "__PUMP__a__PUMP__b__END__", "Pump", "", "ab"},
        TokenCase{"back-to-back leftover blocks are both deleted", "x__FAN__f__END____VAN__v__END__y", "Pump",
                  "", "xy"},
        TokenCase{"a type with accents selects its upper-case block",
                  "x __ÜBER__ü-Text__END__ __FAN__f__END__ y", "über", "", "x ü-Text  y"},
        TokenCase{"a Cyrillic type and a Greek region",
                  "__НАСОС__н__END____PUMP__p__END__ __ΕΛΛΆΔΑ__ε__END__", "Насос", "Ελλάδα", "н ε"},
        TokenCase{"a leftover block named in another alphabet is deleted", "a __ÖSTERREICH__ö__END__ b",
                  "Pump", "", "a  b"},
        TokenCase{"a character that is not a letter ends a block token", "__A€B__x__END__", "Pump", "",
                  "__A€B"},
        TokenCase{"text without tokens passes unchanged", "plain text, _one_ underscore", "Pump", "",
                  "plain text, _one_ underscore"}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
