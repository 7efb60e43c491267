/*
 * Checks coordinate and text helpers against numbers that can be worked out by hand. The
 * coordinate tests turn screen pixels into XML and UI coordinates for several screen shapes and
 * compare the border with the one the canvas computes; they first give the test world a screen
 * size, because the conversions depend on it. The text tests measure a common font size on a real
 * label and count UTF-16 units in UTF-8 strings.
 */
#include "widgets/CoordsUtils.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "tests/support/TestWorld.h"
#include "widgets/UIUtils.h"

namespace cueplay::widgets {
namespace {

using engine::Vec2;
using engine::Vec2Int;

// Screen and UI y both run up from the bottom, the UI area being 854 x 520. XML y runs down from
// below the 40-unit top bar, so xml.y = 480 - ui.y before truncation.
struct ConversionCase {
    int width, height;
    Vec2 screen;
    Vec2Int xml;
    Vec2Int ui;
};

TEST(CoordsUtilsTest, WorkedExamplesConvertScreenToXmlAndUi) {
    // For 1920 x 1080 the scale is 520 / 1080 and the game area is about 1773.7 pixels wide, which
    // leaves about 73.15 on either side. So x = 10 gives (10 - 73.15) * 0.4815 = -30.4, cut to
    // -30.
    const ConversionCase cases[] = {
        {1920, 1080, {960, 540}, {427, 220}, {427, 260}},   // centre of a 16:9 screen
        {1920, 1080, {73, 1080}, {0, -40}, {0, 520}},       // top-left corner of the game area
        {1920, 1080, {1847, 0}, {854, 480}, {854, 0}},      // bottom-right corner
        {1920, 1080, {960, 1000}, {427, -1}, {427, 481}},   // in the top bar: -1.48 truncates to -1
        {2048, 1536, {1024, 768}, {427, 220}, {427, 260}},  // 4:3, borders top and bottom
        {1708, 1040, {854, 520}, {427, 220}, {427, 260}},   // exactly 854:520, no border
        {1920, 1080, {10, 540}, {-30, 220}, {-30, 260}},    // a side border is not clamped
    };
    cueplay::testing::TestWorld tw;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " +
                     std::to_string(c.screen.x) + "," + std::to_string(c.screen.y));
        tw.World().Screen() = {c.width, c.height};
        EXPECT_EQ(CoordsUtils::ScreenToXMLCoords(c.screen), c.xml);
        EXPECT_EQ(CoordsUtils::ScreenToUICoords(c.screen), c.ui);
    }
}

TEST(CoordsUtilsTest, TheCanvasAndTheConversionsAgreeOnTheBorder) {
    cueplay::testing::TestWorld tw;
    for (auto [w, h] : {std::pair{1920, 1080}, std::pair{2048, 1536}, std::pair{1708, 1040}}) {
        tw.World().Screen() = {w, h};
        ui::CanvasMapping mapping = ui::Canvas::MappingFor(w, h);
        // The game area's top-left corner on the screen is XML (0, -40).
        Vec2 corner = mapping.ToScreen({0, 520});
        EXPECT_EQ(CoordsUtils::ScreenToXMLCoords(corner), (Vec2Int{0, -40})) << w << "x" << h;
    }
}

TEST(CoordsUtilsTest, XmlToUiOnScreenTestAndCorners) {
    EXPECT_EQ(CoordsUtils::XMLToUICoords({100.5f, 50}), (Vec2{100.5f, 430}));
    EXPECT_TRUE(CoordsUtils::AreXMLCoordsOnScreen({0, 0}));
    // The range is half open: 0 is inside, while 854 and 480 are already outside. An XML y below 0
    // is in the top bar.
    EXPECT_TRUE(CoordsUtils::AreXMLCoordsOnScreen({853.9f, 479.9f}));
    EXPECT_FALSE(CoordsUtils::AreXMLCoordsOnScreen({854, 10}));
    EXPECT_FALSE(CoordsUtils::AreXMLCoordsOnScreen({10, 480}));
    EXPECT_FALSE(CoordsUtils::AreXMLCoordsOnScreen({-1, 10}));
    EXPECT_FALSE(CoordsUtils::AreXMLCoordsOnScreen({10, -1}));
    EXPECT_EQ(CoordsUtils::GetUICornerPos({303, 240}, 606, 480), (Vec2{0, 0}));
}

TEST(UIUtilsTest, CommonAutosizeMeasuresTheFirstLongestTextAndRestoresTheLabel) {
    cueplay::testing::TestWorld tw;
    engine::Object* root = tw.World().CreateObject("Canvas");
    root->AddComponent<ui::Canvas>();
    engine::Object* labelObject = tw.World().CreateObject("Label", root);
    labelObject->Rect().SetSizeDelta({200, 60});
    auto* label = labelObject->AddComponent<ui::Text>();
    label->SetFontSizeRange(8, 40);
    label->SetText("kept");

    // Lengths 5, 12, 12: the first of the two longest is measured.
    std::vector<std::string> texts = {"short", "wwwwwwwwwwww", "iiiiiiiiiiii"};
    float size = UIUtils::FindCommonTextAutosize(*label, texts);

    label->SetText("wwwwwwwwwwww");
    label->SetAutoSizing(true);
    // The fit has to be computed before FontSize() is read; the helper's result is nine tenths of
    // that size.
    label->ForceMeshUpdate();
    float expected = label->FontSize() * 0.9f;
    label->SetAutoSizing(false);
    EXPECT_FLOAT_EQ(size, expected);
    // The upper limit is 40, so a result of 36 would mean that the text fitted without shrinking;
    // less proves that the 200 x 60 box was the limit.
    EXPECT_LT(size, 40 * 0.9f);

    label->SetText("kept");
    UIUtils::FindCommonTextAutosize(*label, texts);
    EXPECT_EQ(label->GetText(), "kept");
    EXPECT_FALSE(label->IsAutoSizing());
}

TEST(UIUtilsTest, Utf16LengthsCountSupplementaryCharactersTwice) {
    EXPECT_EQ(UIUtils::Utf16Length("abc"), 3u);
    EXPECT_EQ(UIUtils::Utf16Length("\xC3\xA9t\xC3\xA9"), 3u);    // été
    // The emoji takes four bytes in UTF-8 and two units in UTF-16, and the three characters after
    // it add one each.
    EXPECT_EQ(UIUtils::Utf16Length("\xF0\x9F\x94\xA7 ok"), 5u);  // wrench emoji + " ok"
    std::string mixed = "\xC3\xA9 \xF0\x9F\x94\xA7 \xE2\x9C\x93";
    EXPECT_EQ(UIUtils::FromUtf16(UIUtils::ToUtf16(mixed)), mixed);
}

}  // namespace
}  // namespace cueplay::widgets
