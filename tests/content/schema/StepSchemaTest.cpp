/*
 * Checks that each kind of step document is read into its schema type with the right values,
 * defaults and failures. Most tests go through ReadOk, which reads as Pump in EU; point-and-click
 * fixtures go through ReadPaC, which follows an index document to the schema document and then
 * adds the answers. Inline XML covers the edge cases the fixtures lack. The types differ in how
 * strictly they treat letter case, whitespace and a bad colour map, and several tests exist to pin
 * those differences.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/schema/AnotherDragAndDrop.h"
#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/ImageSlider.h"
#include "content/schema/ImageSwap.h"
#include "content/schema/OrderSteps.h"
#include "content/schema/SchemaReader.h"
#include "platform/engine/Log.h"
#include "tests/content/schema/Fixture.h"

using namespace cueplay;
using namespace cueplay::XMLSchema;

namespace {

// The defaults suit the fixtures, whose tokens are resolved for this type and region. A failed
// read is recorded but does not stop the test, so callers assert the returned pointer.
template <class T>
std::unique_ptr<T> ReadOk(const std::string& text, const char* type = "Pump", const char* region = "EU") {
    SchemaRead<T> read = SchemaReader::Read<T>(text, type, region);
    EXPECT_TRUE(read.Success) << read.Error;
    return std::move(read.Value);
}

// A point-and-click step spans two documents: the index holds the path of the schema document and
// the correct answers, the schema document holds the rest.
std::unique_ptr<AnotherPointAndClick> ReadPaC(const std::string& indexName) {
    xml::Document index = XMLUtils::ReadDocument(cueplay::testing::ReadFixture(indexName));
    std::string path = AnotherPointAndClick::ReadPaC2Path(index);
    // Keeps what follows the last slash. Without a slash rfind returns npos, and adding 1 wraps to
    // 0, so the whole name is used.
    std::string name = path.substr(path.rfind('/') + 1);
    auto schema = ReadOk<AnotherPointAndClick>(cueplay::testing::ReadFixture(name));
    // The answers are in the index, not in the document just read, so they have to be added to the
    // schema afterwards. A failed read leaves nothing to add them to.
    if (schema)
        schema->ReadCorrectAnswers(index);
    return schema;
}

TEST(PointAndClickSchemaTest, TwoColourMapsMakeTwoRegionQuestions) {
    auto s = ReadPaC("find_inlet.xml");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->CorrectAnswers, (std::vector<std::string>{"InletValve", "Strainer"}));
    ASSERT_EQ(s->ColorMaps.size(), 2u);
    EXPECT_FALSE(s->UsesActivityButtons());
    EXPECT_FALSE(s->VideoPAC());
    EXPECT_TRUE(s->UseGrayscaleOverlays());  // one hit image
    EXPECT_EQ(s->attempts, 3);
    ASSERT_EQ(s->Videos.size(), 1u);
    EXPECT_TRUE(s->Videos[0].cropVideo);
    EXPECT_TRUE(s->Videos[0].enableVideoReplay);
    ASSERT_EQ(s->CuePoints.size(), 2u);
    EXPECT_FLOAT_EQ(s->CuePoints[0].Time, 4.25f);
    EXPECT_FLOAT_EQ(s->CuePoints[0].videoStart, 0.5f);
    EXPECT_TRUE(s->CuePoints[0].looping);
    EXPECT_TRUE(s->ColorMaps[1].Structures[0].MultiClick);
    // Instructions and explanations come out trimmed line by line, tokens resolved.
    ASSERT_TRUE(s->InstructionList);
    // The colour is the default highlight, used while no skin is set. The skin is shared static
    // state in XMLUtils, so one left set by another test would change this result.
    EXPECT_EQ(s->InstructionList->Instructions[0],
              "\nClick the <color=#2F6FDE>inlet valve</color>\nof the pump.\n");
    // The overload taking a bool gives the shared text for right or wrong; the one taking a map
    // index and a name gives the text of a single structure.
    EXPECT_EQ(s->GetExplanation(false), "\nNot quite.\nLook where the pipe joins.\n");
    EXPECT_EQ(s->GetExplanation(true), "Correct.");
    EXPECT_EQ(s->GetExplanation(0, "InletValve"), "\nThat is the inlet valve:\nwater enters here.\n");
    // An empty explanation typed "incorrect" borrows the map's shared text.
    EXPECT_EQ(s->GetExplanation(0, "Housing"), s->GetExplanation(false));
    EXPECT_EQ(s->GetExplanation(1, "Strainer"), std::nullopt);  // no explanation of its own
    EXPECT_EQ(s->GetExplanation(0, "Nobody"), std::nullopt);
    // With two maps the valid indexes are 0 and 1. The index just past the end and the negative
    // one must both give no value instead of reading outside the list.
    EXPECT_EQ(s->GetExplanation(2, "InletValve"), std::nullopt);
    EXPECT_EQ(s->GetExplanation(-1, "InletValve"), std::nullopt);
    EXPECT_EQ(s->GetExplanation(0, "inletvalve"), std::nullopt);  // names compare exactly
}

TEST(PointAndClickSchemaTest, ChoicesPickTheirButtonKind) {
    auto text = ReadPaC("choose_tool.xml");
    ASSERT_TRUE(text);
    ASSERT_EQ(text->ChoicesList.size(), 1u);
    EXPECT_TRUE(text->UsesActivityButtons());
    EXPECT_FALSE(text->VideoPAC());
    EXPECT_TRUE(text->ChoicesList[0].UsesTextButtons());
    EXPECT_TRUE(text->ChoicesList[0].optionsInSidebar);
    EXPECT_EQ(text->ChoicesList[0].Options[0].TextContent, "\nOpen-ended\nwrench\n");
    EXPECT_EQ(text->GetExplanation(0, "Wrench"), "\nA wrench fits the flange nuts.\n");
    // An option without an explanation gives no value, and the caller does not get the shared text
    // checked on the next line. That differs from Housing above, whose explanation exists but is
    // empty.
    EXPECT_EQ(text->GetExplanation(0, "Screwdriver"), std::nullopt);
    EXPECT_EQ(text->GetExplanation(false), "\nThat tool does not fit.\n");

    auto video = ReadPaC("check_valve.xml");
    ASSERT_TRUE(video);
    EXPECT_TRUE(video->VideoPAC());  // the first choice decides, whatever the second says
    EXPECT_EQ(video->GetExplanation(false), std::nullopt);

    // Blank text content means image buttons, and the blanks are left as they are.
    auto image = ReadOk<AnotherPointAndClick>(
        "<AnotherPointAndClick><Choices><Choice name='a'><TextContent>   "
        "</TextContent><ImageContent>1</ImageContent>"
        "</Choice><Choice name='b'><TextContent>  b  "
        "</TextContent></Choice></Choices></AnotherPointAndClick>");
    ASSERT_TRUE(image);
    const auto& choices = image->ChoicesList[0];
    // Option a holds only blanks and option b real text, yet the set counts as image buttons, so b
    // does not decide the kind.
    EXPECT_TRUE(choices.UsesImageButtons());
    EXPECT_EQ(choices.Options[0].TextContent, "   ");
    EXPECT_EQ(choices.Options[1].TextContent, "  b  ");
    EXPECT_EQ(choices.Options[0].ImageContent, 1);

    // A set without options must answer false to these questions, not look at a first option that
    // does not exist.
    AnotherPointAndClick::Choices none;
    EXPECT_FALSE(none.UsesTextButtons());
    EXPECT_FALSE(none.UsesVideoButtons());
}

TEST(PointAndClickSchemaTest, OnlyHitAreaColourMapsAndRootChoicesCount) {
    auto s = ReadOk<AnotherPointAndClick>(
        "<AnotherPointAndClick><ColorMaps><ColorMap><Map>x</Map></ColorMap></ColorMaps>"
        "<ChoicesList><Choices><Choice name='c'/></Choices></ChoicesList>"
        "<HitAreas><ColorMap><Map>real</Map></ColorMap></HitAreas></AnotherPointAndClick>");
    ASSERT_TRUE(s);
    // The document holds two decoys: a ColorMap under ColorMaps and a Choices under ChoicesList.
    // Those are names of C++ members, not places the reader looks in, so one map and no choices
    // remain.
    ASSERT_EQ(s->ColorMaps.size(), 1u);
    EXPECT_EQ(s->ColorMaps[0].Map, "real");
    EXPECT_TRUE(s->ChoicesList.empty());
    EXPECT_EQ(s->GetExplanation(true), std::nullopt);
}

TEST(PointAndClickSchemaTest, TheVibrateGateIsRead) {
    auto s = ReadPaC("feel_running.xml");
    ASSERT_TRUE(s);
    // Vibrate is asserted before it is dereferenced, since the other point-and-click documents
    // need not have one.
    ASSERT_TRUE(s->Vibrate);
    EXPECT_FLOAT_EQ(s->Vibrate->rate, 0.5f);
    EXPECT_EQ(s->Vibrate->color, "0xff0000");
    EXPECT_EQ(s->Vibrate->incorrectMessage, "Try again on the housing.");
    // The negative time is kept as written, not raised to 0. The lint test relies on the same cue
    // point for its warning.
    EXPECT_FLOAT_EQ(s->CuePoints[0].Time, -1.0f);
}

TEST(StepSchemaTest, ACapitalTrueFailsTheWholeDocument) {
    std::string text = cueplay::testing::ReadFixture("choose_tool_pac.xml");
    // The 17 characters are the length of cropVideo="false" with its quotes: 9 for the name, 1 for
    // the equals sign, 7 for the quoted value. If the fixture loses this text, find returns npos
    // and replace throws.
    text.replace(text.find("cropVideo=\"false\""), 17, "cropVideo=\"True\"");
    SchemaRead<AnotherPointAndClick> read = SchemaReader::Read<AnotherPointAndClick>(text, "", "");
    EXPECT_FALSE(read.Success);
    // One bad attribute leaves no half-filled object behind. XML Schema booleans are
    // case-sensitive, so "True" is not a boolean.
    EXPECT_FALSE(read.Value);
    EXPECT_EQ(read.Line, 4);
    EXPECT_NE(read.Error.find("cropVideo"), std::string::npos) << read.Error;
}

TEST(DragAndDropSchemaTest, TheFixtureReadsWithItsColourMap) {
    engine::LogCapture logs;
    auto s = ReadOk<AnotherDragAndDrop>(cueplay::testing::ReadFixture("fit_parts.xml"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->generateUIAtStart);
    EXPECT_TRUE(s->useHoverTint);
    // Asserted because elements 0 and 1 are read below.
    ASSERT_EQ(s->HitAreas.size(), 2u);
    EXPECT_TRUE(s->HitAreas[0].CenterImage);
    EXPECT_FLOAT_EQ(s->HitAreas[0].YCoord, 120.5f);
    EXPECT_EQ(s->HitAreas[1].Target, 1);
    EXPECT_EQ(s->ColorMap.Map, "maps/parts_map.png");
    ASSERT_EQ(s->ColorMap.Areas.size(), 2u);
    EXPECT_EQ(s->ColorMap.Areas[0].Explanation, "The gasket goes on the flange face.");
    EXPECT_EQ(s->Instructions, "\nDrag each part\nto where it fits.\n");
    EXPECT_FALSE(s->UsesTextOptions());
    EXPECT_TRUE(s->UsesCorrectOverlays());
    // "Correct" is found ignoring case.
    EXPECT_EQ(s->GetDefaultExplanation(true), "Both parts are in place.");
    EXPECT_EQ(s->GetDefaultExplanation(false), "That part does not fit there.");
    // Only the tail is compared, from the first hit area onwards: one line of coordinates per hit
    // area, then the map, then its colours. Whole numbers print without a fraction, so 300 stays
    // "300". If "\n650" is missing, substr throws.
    EXPECT_EQ(s->ToString().substr(s->ToString().find("\n650")),
              "\n650, 120.5\n650, 300\nMap: maps/parts_map.png\n0xff0000\n0x00ff00");

    auto hold = ReadOk<AnotherDragAndDrop>(cueplay::testing::ReadFixture("prime.xml"));
    ASSERT_TRUE(hold && hold->PointAndHold);
    EXPECT_EQ(hold->PointAndHold->correctIndex, 2);
    EXPECT_EQ(hold->PointAndHold->correctRange, 1);
    EXPECT_TRUE(hold->PointAndHold->colorizeImages);
    // A document without a matching explanation gives no value, which callers can tell from an
    // empty text.
    EXPECT_EQ(hold->GetDefaultExplanation(true), std::nullopt);

    auto spares = ReadOk<AnotherDragAndDrop>(cueplay::testing::ReadFixture("collect_spares.xml"));
    ASSERT_TRUE(spares);
    // The underscore in "_Pump" comes with the type token, which is replaced by an underscore and
    // the type.
    EXPECT_EQ(spares->Instructions, "Collect the spares for a _Pump overhaul.");
    // Checked last, so it covers all three documents read in this test.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);
}

TEST(DragAndDropSchemaTest, TheColourMapAndItsMapAreRequired) {
    engine::LogCapture logs;
    struct Case {
        const char* name;
        const char* text;
        bool binds;
        // Separates the two ways of failing: a required element that is missing fails without the
        // area message, while an area whose CorrectHit is not a number logs it as well.
        bool logsArea;
    };
    const Case cases[] = {
        {"no HitAreas", "<AnotherDragAndDrop/>", false, false},
        {"no ColorMap", "<AnotherDragAndDrop><HitAreas><HitArea/></HitAreas></AnotherDragAndDrop>", false,
         false},
        {"a ColorMap without Map",
         "<AnotherDragAndDrop><HitAreas><ColorMap><Area/></ColorMap></HitAreas></AnotherDragAndDrop>", false,
         false},
        {"an empty Map is enough",
         "<AnotherDragAndDrop><HitAreas><ColorMap><Map/></ColorMap></HitAreas></AnotherDragAndDrop>", true,
         false},
        {"a ColorMap outside HitAreas does not count",
         "<AnotherDragAndDrop><ColorMap><Map>m</Map></ColorMap></AnotherDragAndDrop>", false, false},
        {"a bad area is logged and fails the read",
         "<AnotherDragAndDrop><HitAreas><ColorMap><Map>m</Map><Area><CorrectHit>one</CorrectHit></Area>"
         "</ColorMap></HitAreas></AnotherDragAndDrop>",
         false, true},
    };
    for (const Case& c : cases) {
        // Drops the entries of the previous case, so that each case is judged by its own messages.
        logs.Clear();
        SchemaRead<AnotherDragAndDrop> read = SchemaReader::Read<AnotherDragAndDrop>(c.text, "", "");
        EXPECT_EQ(read.Success, c.binds) << c.name << ": " << read.Error;
        bool logged = false;
        // An entry counts when the message stands at its very start; the detail after the colon is
        // left open.
        for (const engine::LogEntry& e : logs.Entries())
            logged = logged || e.Text.rfind("Could not deserialize area: ", 0) == 0;
        EXPECT_EQ(logged, c.logsArea) << c.name;
    }
}

TEST(SliderSchemaTest, ExplanationTypesCompareExactly) {
    auto s = ReadOk<ImageSlider>(cueplay::testing::ReadFixture("set_pressure.xml"));
    // Both pointers are tested in one assertion, left to right, so Slider is not touched when the
    // read failed.
    ASSERT_TRUE(s && s->Slider);
    EXPECT_EQ(s->Slider->orientation, "horizontal");
    EXPECT_FLOAT_EQ(s->Slider->width, 360.0f);
    EXPECT_EQ(s->Slider->correctEndSliderValue, 2);
    EXPECT_TRUE(s->Slider->generateUI);
    EXPECT_EQ(s->Slider->BackgroundImage, "images/pump_still.png");
    EXPECT_EQ(s->Instructions, "\nTurn the dial\nto 2.5 bar.\n");
    EXPECT_EQ(s->GetExplanation(true), "2.5 bar is the working pressure.");
    EXPECT_EQ(s->GetExplanation(false), "Look at the gauge again.");  // "Incorrect" is passed over

    auto upper =
        ReadOk<ImageSlider>("<ImageSlider><Explanation type='Correct'>x</Explanation></ImageSlider>");
    ASSERT_TRUE(upper);
    // The capital C makes this explanation invisible here, whereas the drag-and-drop schema above
    // finds "Correct" when asked the same question.
    EXPECT_EQ(upper->GetExplanation(true), std::nullopt);
}

TEST(ImageSwapSchemaTest, HitAreasBuildTheInteractiveMap) {
    auto s = ReadOk<ImageSwap>(cueplay::testing::ReadFixture("label_parts.xml"));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->UsesColorMap());
    ASSERT_TRUE(s->InteractiveMap);
    EXPECT_EQ(s->InteractiveMap->Map, "maps/labels_map.png");
    ASSERT_EQ(s->InteractiveMap->Areas.size(), 2u);
    EXPECT_EQ(s->InteractiveMap->Areas[1].CorrectHit, 1);
    // Dropping the blank image would shift the later ones down by one, and indexes such as the 2
    // on the next line would then point at the wrong image.
    EXPECT_EQ(s->HitImages[0].path, "");  // a blank image keeps its place
    EXPECT_EQ(s->HitAreas[0].Image, 2);

    auto empty = ReadOk<ImageSwap>(
        "<ImageSwap><HitAreas><ColorMap><Area><Color>bad</Color><CorrectHit>x</CorrectHit></Area></"
        "ColorMap></HitAreas>"
        "<GeneratedSteps><GeneratedStep><Description>d</Description><Image>1</Image></GeneratedStep></"
        "GeneratedSteps>"
        "</ImageSwap>");
    ASSERT_TRUE(empty);
    // The map here has no Map element and its CorrectHit is not a number, yet the read succeeds
    // and just leaves InteractiveMap unset. The same faults make a drag-and-drop document fail.
    EXPECT_FALSE(empty->UsesColorMap());
    EXPECT_FALSE(empty->InteractiveMap);
    ASSERT_EQ(empty->GeneratedSteps.size(), 1u);
    EXPECT_EQ(empty->GeneratedSteps[0].Image, 1);

    // A HitAreas element without any ColorMap is stricter: it fails the whole read.
    EXPECT_FALSE(
        (SchemaReader::Read<ImageSwap>("<ImageSwap><HitAreas><HitArea/></HitAreas></ImageSwap>", "", "")
             .Success));
}

TEST(OrderStepsSchemaTest, StepsReadInOrderAndInstructionsKeepTheirIndentation) {
    auto s = ReadOk<OrderSteps>(cueplay::testing::ReadFixture("startup_order.xml"));
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Steps.size(), 3u);
    EXPECT_EQ(s->Steps[1].Description, "Prime the _Pump housing.");
    EXPECT_EQ(s->Steps[2].Image, 2);
    // Unlike the slider and drag-and-drop instructions, this text is not trimmed line by line.
    // Trimming would give "\nPut the start-up steps in order.\n".
    EXPECT_EQ(s->Instructions, "\n    Put the start-up steps in order.\n  ");
    EXPECT_EQ(s->attempts, 5);
}

}  // namespace
