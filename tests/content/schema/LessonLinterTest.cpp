/*
 * Damages a copy of the fixture lesson in one way at a time and checks that the linter reports it
 * with the right document, line, level and wording. Has looks for one matching problem among those
 * returned, and Dump prints the full list when a check fails. The expected lines are positions in
 * the fixture documents, so editing those documents means updating the numbers here. The remaining
 * tests cover the undamaged lesson, a packed bundle and a folder with no lesson in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "content/schema/BundleContentSource.h"
#include "content/schema/FolderContentSource.h"
#include "content/schema/LessonLinter.h"
#include "platform/bundle/BundleWriter.h"
#include "tests/content/schema/Fixture.h"

using namespace cueplay::XMLSchema;
namespace fs = std::filesystem;

namespace {

using cueplay::testing::LessonCopy;

// Gives one line per problem in the form asset:line: level: message, for use in failure output.
std::string Dump(const std::vector<LintProblem>& problems) {
    std::string out;
    for (const LintProblem& p : problems)
        out += p.Asset + ":" + std::to_string(p.Line) + ": " +
               (p.Level == LintProblem::Severity::Error ? "error: " : "warning: ") + p.Message + "\n";
    return out;
}

// Counts errors only; each comparison adds 1 or 0, so warnings leave the total unchanged.
int Errors(const std::vector<LintProblem>& problems) {
    int n = 0;
    for (const LintProblem& p : problems)
        n += p.Level == LintProblem::Severity::Error;
    return n;
}

// Level, asset and line must match exactly, while `text` may be any part of the message. A warning
// is not found unless its level is asked for, because the default is Error.
bool Has(const std::vector<LintProblem>& problems, const std::string& asset, int line,
         const std::string& text, LintProblem::Severity level = LintProblem::Severity::Error) {
    for (const LintProblem& p : problems) {
        if (p.Level == level && p.Asset == asset && p.Line == line &&
            p.Message.find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Clean means no warnings either when the lesson is read as Pump in EU. Read untyped, only the
// absence of errors is required.
TEST(LessonLinterTest, TheFixtureLessonIsClean) {
    LessonCopy copy;
    std::vector<LintProblem> problems = copy.Lint();
    EXPECT_TRUE(problems.empty()) << Dump(problems);

    // Read untyped, the variant tokens stay and are pointed out, but nothing fails.
    problems = copy.Lint("", "");
    EXPECT_EQ(Errors(problems), 0) << Dump(problems);
    // The tokens of one line are gathered into a single warning, listed in the order they occur.
    EXPECT_TRUE(Has(problems, "AllSteps_Nodes.xml", 9, "'__PUMP__', '__END__', '__FAN__'",
                    LintProblem::Severity::Warning))
        << Dump(problems);

    // A collection judges every item by its zone, the first area: it needs no area per item.
    LessonCopy collection;
    collection.Replace("collect_spares.xml", "<Area><Color>0x00ff00</Color><CorrectHit>1</CorrectHit></Area>",
                       "");
    problems = collection.Lint();
    EXPECT_TRUE(problems.empty()) << Dump(problems);
}

// One row of the damage table. `line` is where the problem is expected after the damage, so text
// that adds a line break can move it. `message` need only be a part of the reported text.
struct DamageCase {
    const char* name;
    std::function<void(LessonCopy&)> damage;
    const char* asset;
    int line;
    const char* message;
    bool warning = false;
};

// A row passes when its own problem is among those reported. Other problems may appear beside it,
// and two rows may apply the same damage to check two different reports.
TEST(LessonLinterTest, EachKindOfDamageIsReportedWithItsFileAndLine) {
    const std::vector<DamageCase> cases = {
        {"a missing image", [](LessonCopy& c) { c.Remove("inlet_overlay.png"); }, "find_inlet_pac.xml", 8,
         "image 'images/inlet_overlay.png' is missing"},
        {"a missing step document", [](LessonCopy& c) { c.Remove("fit_parts.xml"); }, "AllSteps_Nodes.xml",
         12, "step document 'steps/fit_parts.xml' is missing"},
        {"a missing second point-and-click document", [](LessonCopy& c) { c.Remove("choose_tool_pac.xml"); },
         "choose_tool.xml", 3, "'steps/choose_tool_pac.xml' is missing"},
        {"a missing colour map", [](LessonCopy& c) { c.Remove("strainer_map.png"); }, "find_inlet_pac.xml",
         54, "colour map 'maps/strainer_map.png' is missing"},
        {"a type in lower case",
         [](LessonCopy& c) { c.Replace("AllSteps_Nodes.xml", "type=\"Slider\"", "type=\"slider\""); },
         "AllSteps_Nodes.xml", 14, "unknown node type 'slider'"},
        {"a lower-case type's document is read as drag-and-drop",
         [](LessonCopy& c) { c.Replace("AllSteps_Nodes.xml", "type=\"Slider\"", "type=\"slider\""); },
         "set_pressure.xml", 2, "does not read as <AnotherDragAndDrop>"},
        {"a placeholder without its list",
         [](LessonCopy& c) {
             // Both tags are renamed so that the XML stays well formed and the problem is the lost
             // list, not a parse error.
             c.Replace("AllSteps_Nodes.xml", "<RandomNodes>", "<Unused>");
             c.Replace("AllSteps_Nodes.xml", "</RandomNodes>", "</Unused>");
         },
         "AllSteps_Nodes.xml", 11, "Random placeholder 'Check valve' has no <RandomNodes>"},
        {"a surplus placeholder list",
         [](LessonCopy& c) {
             c.Replace("AllSteps_Nodes.xml", "</LessonSection>", "  <RandomNodes/>\n</LessonSection>");
         },
         "AllSteps_Nodes.xml", 29, "no Random node is left for this <RandomNodes>"},
        {"a capital True",
         [](LessonCopy& c) { c.Replace("fit_parts.xml", "skipVideoEnd=\"true\"", "skipVideoEnd=\"True\""); },
         "fit_parts.xml", 4, "attribute 'skipVideoEnd' of <Video>: 'True' is not a boolean"},
        {"a picture index out of range",
         [](LessonCopy& c) {
             // Picture indexes count from 0, so three entries allow 0 to 2 and 5 is outside.
             c.Replace("label_parts.xml", "<Image>2</Image><HiddenImage>1", "<Image>5</Image><HiddenImage>1");
         },
         "label_parts.xml", 18, "slot 0 picture 5 is outside <HitImages> (3 entries)"},
        {"a blank image addressed by index",
         [](LessonCopy& c) { c.Replace("startup_order.xml", "<Image>2</Image>", "<Image>-1</Image>"); },
         "startup_order.xml", 20, "step 2 picture -1 is outside <HitImages>"},
        {"a cue point without its choices",
         [](LessonCopy& c) {
             c.Replace("choose_tool_pac.xml", "</CuePoints>",
                       "<CuePoint><Name>Again</Name><Time>4</Time></CuePoint>\n</CuePoints>");
         },
         "choose_tool_pac.xml", 11, "question 1 (cue point 'Again') has no <Choices> entry 1"},
        {"a cue point without its instruction",
         [](LessonCopy& c) {
             // The same damage as in the row above, seen from its other side: the new question
             // lacks an instruction as well as choices.
             c.Replace("choose_tool_pac.xml", "</CuePoints>",
                       "<CuePoint><Name>Again</Name><Time>4</Time></CuePoint>\n</CuePoints>");
         },
         "choose_tool_pac.xml", 11, "has no <InstructionList>/<Instructions> entry 1"},
        {"a second question in a multi-choice step",
         [](LessonCopy& c) {
             // The second cue point is added on the same line as the first, so the lines after it
             // keep their numbers.
             c.Replace("select_gauges_pac.xml", "<Name>Gauges</Name><Time>3</Time></CuePoint>",
                       "<Name>Gauges</Name><Time>3</Time></CuePoint><CuePoint><Name>More</Name></CuePoint>");
         },
         "select_gauges_pac.xml", 11, "Multi Choice PAC does not support multiple activities yet!"},
        {"a second question in an image-swap step",
         [](LessonCopy& c) {
             c.Replace(
                 "label_parts.xml", "<Name>Labels</Name><Time>1.5</Time></CuePoint>",
                 "<Name>Labels</Name><Time>1.5</Time></CuePoint><CuePoint><Name>More</Name></CuePoint>");
         },
         "label_parts.xml", 15, "Image Swap does not support multiple activities yet!"},
        {"a cue point without its colour map",
         [](LessonCopy& c) {
             // The two existing colour maps serve questions 0 and 1. The third cue point is
             // question 2 and finds no map at that index.
             c.Replace("find_inlet_pac.xml", "</CuePoints>",
                       "<CuePoint><Name>Third</Name><Time>12</Time></CuePoint>\n</CuePoints>");
         },
         "find_inlet_pac.xml", 23, "question 2 (cue point 'Third') has no <HitAreas>/<ColorMap> entry 2"},
        {"a drag item without its colour-map area",
         [](LessonCopy& c) {
             // The search text repeats the line breaks and indentation of the fixture, so
             // reformatting fit_parts.xml makes this replacement fail. Here each item needs the
             // area with its own index, unlike the collection in the first test.
             c.Replace("fit_parts.xml",
                       "<Area>\n        <Color>0x00ff00</Color>\n        <CorrectHit>1</CorrectHit>\n"
                       "        <NumCorrect>1</NumCorrect>\n      </Area>",
                       "");
         },
         "fit_parts.xml", 36, "item 1 has no colour-map <Area> 1"},
        {"a drag-and-drop document without its colour map",
         [](LessonCopy& c) { c.Replace("prime.xml", "<Map>maps/parts_map.png</Map>", ""); }, "prime.xml", 18,
         "<ColorMap> has no <Map>"},
        {"a slider value past the last picture",
         [](LessonCopy& c) {
             // Four pictures have the indexes 0 to 3, so 4 is the first value past the end.
             c.Replace("set_pressure.xml", "correctEndSliderValue=\"2\"", "correctEndSliderValue=\"4\"");
         },
         "set_pressure.xml", 9, "correctEndSliderValue 4 is not an index of <Images> (4 entries)"},
        {"a region colour missing from its map",
         [](LessonCopy& c) {
             // The changed colour is correctly written but differs by one in blue. That is enough
             // for it to be absent from the map, because colours are matched exactly.
             c.Replace("find_inlet_pac.xml", "<Color>0x0000ff</Color>", "<Color>0x0000fe</Color>");
         },
         "find_inlet_pac.xml", 43,
         "region 'Housing' colour '0x0000fe' appears nowhere in colour map 'maps/inlet_map.png'"},
        {"a target colour written without 0x",
         [](LessonCopy& c) {
             // This names the same red, but only the 0xRRGGBB form is accepted.
             c.Replace("fit_parts.xml", "<Color>0xff0000</Color>", "<Color>#ff0000</Color>");
         },
         "fit_parts.xml", 50, "area 0 colour '#ff0000' is not written 0xRRGGBB"},
        {"an image that does not load", [](LessonCopy& c) { c.Write("dial_2.png", "not a picture"); },
         "set_pressure.xml", 6, "image 'images/dial_2.png' does not load: not a PNG or JPEG image"},
        {"the same missing image is told at each reference", [](LessonCopy& c) { c.Remove("dial_2.png"); },
         "prime.xml", 9, "image 'images/dial_2.png' is missing"},
        {"malformed XML", [](LessonCopy& c) { c.Replace("startup_order.xml", "</Steps>", "</Step>"); },
         "startup_order.xml", 21, "malformed XML"},
        {"a later question behind a cue point that does not loop",
         [](LessonCopy& c) {
             // The cue point at Inlet no longer loops, so the video stays paused there and never
             // reaches Strainer. The report goes to question 1, the one left waiting, and is a
             // warning.
             c.Replace("find_inlet_pac.xml", "looping=\"true\" loopStart=\"3.5\"",
                       "looping=\"false\" loopStart=\"3.5\"");
         },
         "find_inlet_pac.xml", 19,
         "question 1 (cue point 'Strainer') waits for the video to reach its cue point, but the video stays "
         "paused at cue point 'Inlet'",
         true},
        {"a block that spans a line break",
         [](LessonCopy& c) {
             // The block opens on one line and closes on the next. Blocks are resolved line by
             // line, so the opening token finds no end and stays in the text.
             c.Replace("startup_order.xml", "Press start.", "__PUMP__Press\nstart.__END__");
         },
         "startup_order.xml", 20,
         "content token '__PUMP__' is left in the text as written: a variant block must close with __END__ "
         "on the same line"},
        {"a line of many tokens",
         [](LessonCopy& c) {
             // Twelve tokens on one line show how the list is shortened: the message names __T1__
             // to __T10__ and sums up the last two as "and 2 more".
             std::string many;
             for (int k = 1; k <= 12; ++k)
                 many += "__T" + std::to_string(k) + "__ ";
             c.Replace("startup_order.xml", "Press start.", many);
         },
         "startup_order.xml", 20, "'__T9__', '__T10__' and 2 more are left in the text", true},
        // Names the player never reads: an option, a flag or a whole list silently gone at play.
        {"a misspelt list",
         [](LessonCopy& c) {
             // The opening and closing tags are misspelt alike, so the document still parses and
             // the unknown name itself is reported, with the nearest known one as a suggestion.
             c.Replace("choose_tool_pac.xml", "<CuePoints>", "<CuePionts>");
             c.Replace("choose_tool_pac.xml", "</CuePoints>", "</CuePionts>");
         },
         "choose_tool_pac.xml", 9,
         "unknown element <CuePionts> inside <AnotherPointAndClick> (did you mean <CuePoints>?)"},
        {"a misspelt option",
         [](LessonCopy& c) {
             c.Replace("choose_tool_pac.xml", "<Choice name=\"Hammer\">", "<Choise name=\"Hammer\">");
             // Screwdriver comes before Hammer, so a bare </Choice> would match the wrong option
             // and leave the tags unbalanced. The following <Explanation> pins the replacement to
             // the end of the Hammer option.
             c.Replace("choose_tool_pac.xml", "</Choice>\n    <Explanation", "</Choise>\n    <Explanation");
         },
         "choose_tool_pac.xml", 28, "unknown element <Choise> inside <Choices> (did you mean <Choice>?)"},
        {"an attribute in the wrong letter case",
         [](LessonCopy& c) { c.Replace("choose_tool_pac.xml", "optionsInSidebar=", "optionsInSideBar="); },
         "choose_tool_pac.xml", 15,
         "unknown attribute 'optionsInSideBar' on <Choices> (did you mean 'optionsInSidebar'?)"},
        {"an element at the wrong level",
         [](LessonCopy& c) {
             // <Answer> is a known element in the wrong place, so the message says where it
             // belongs instead of suggesting another spelling.
             c.Replace("choose_tool.xml", "</PointAndClick>", "<Answer>Hammer</Answer>\n</PointAndClick>");
         },
         "choose_tool.xml", 7,
         "unknown element <Answer> inside <PointAndClick> (the player reads <Answer> only "
         "inside <CorrectAnswerList>)"},
        {"a rich-text tag written as an element",
         [](LessonCopy& c) {
             // Balanced <b> tags are legal XML, so the document parses and the tag can be reported
             // as an element inside <TextContent>.
             c.Replace("choose_tool_pac.xml", "<TextContent>Hammer", "<TextContent><b>Hammer</b>");
         },
         "choose_tool_pac.xml", 29, "rich-text tag <b> is written raw inside <TextContent>"},
        {"a rich-text tag that breaks the XML",
         [](LessonCopy& c) {
             // An element name cannot contain "=", so this document does not parse at all. The
             // report still recognises the tag and shows its escaped form.
             c.Replace("choose_tool_pac.xml", "Which tool", "<color=#FF0000>Which</color> tool");
         },
         "choose_tool_pac.xml", 13, "escape it as &lt;color=#FF0000&gt;...&lt;/color&gt;"},
        {"a correct answer in another letter case",
         [](LessonCopy& c) { c.Replace("choose_tool.xml", "<Answer>Wrench", "<Answer>wrench"); },
         "choose_tool.xml", 5,
         "correct answer 'wrench' is offered by no question: the option 'Wrench' differs in letter case"},
        {"a question with no correct option",
         [](LessonCopy& c) { c.Replace("find_inlet.xml", "<Answer>Strainer</Answer>", ""); },
         "find_inlet_pac.xml", 54, "question 1 offers no correct answer"},
        {"text where the player reads none",
         [](LessonCopy& c) {
             // Stray text leaves the option itself readable, which is why a warning is expected
             // here rather than an error.
             c.Replace("choose_tool_pac.xml", "<Choice name=\"Screwdriver\">",
                       "<Choice name=\"Screwdriver\">Spare");
         },
         "choose_tool_pac.xml", 25,
         "the text inside <Choice> is not read by the player (did you mean to put it in <TextContent>?)",
         true},
        {"a second copy of a single element",
         [](LessonCopy& c) {
             // Both elements name the same existing file, so the map is still found and only the
             // repetition is reported.
             c.Replace("find_inlet_pac.xml", "<Map>maps/strainer_map.png</Map>",
                       "<Map>maps/strainer_map.png</Map><Map>maps/strainer_map.png</Map>");
         },
         "find_inlet_pac.xml", 55, "a second <Map> inside <ColorMap>: the player reads only the last one",
         true},
    };
    for (const DamageCase& c : cases) {
        // A fresh copy for each row keeps one kind of damage from showing up in the next.
        LessonCopy copy;
        c.damage(copy);
        std::vector<LintProblem> problems = copy.Lint();
        // The line-break row is a warning as well, chosen by its name instead of the flag.
        // Renaming that row without changing this text would make the test expect an error.
        LintProblem::Severity level = c.warning || std::string(c.name) == "a block that spans a line break"
                                          ? LintProblem::Severity::Warning
                                          : LintProblem::Severity::Error;
        // EXPECT lets the loop continue, so one run shows every row that fails.
        EXPECT_TRUE(Has(problems, c.asset, c.line, c.message, level)) << c.name << ":\n" << Dump(problems);
    }
}

// Packs a damaged copy and lints the bundle, expecting the same asset, line and wording that a
// folder would give. One map is removed, so exactly one problem must come back.
TEST(LessonLinterTest, ABundleIsLintedLikeItsFolder) {
    LessonCopy copy;
    copy.Remove("gauge_map.png");
    // The bundle is written beside the copied folder, not inside it, so the copy's destructor does
    // not delete it and the test has to.
    fs::path file = copy.Dir().string() + ".bundle";
    cueplay::bundle::PackResult packed = cueplay::bundle::BundleWriter::Pack(copy.Dir(), file, "pumpbasics");
    ASSERT_TRUE(packed.Ok) << packed.Error;
    std::unique_ptr<BundleContentSource> source = BundleContentSource::Open(file);
    ASSERT_TRUE(source);
    LessonLinter linter(*source, "Pump", "EU");
    std::vector<LintProblem> problems = linter.Run();
    ASSERT_EQ(problems.size(), 1u) << Dump(problems);
    EXPECT_TRUE(Has(problems, "select_gauges_pac.xml", 17, "colour map 'maps/gauge_map.png' is missing"))
        << Dump(problems);
    // A bundled document is described by the bundle's path, a colon and the asset name.
    EXPECT_EQ(source->Describe("x.xml"), file.string() + ":x.xml");
    // This is the number of documents the run has read, so it must follow when the fixture lesson
    // gains or loses one.
    EXPECT_EQ(linter.DocumentsRead(), 17);
    // The source is released before its file is deleted. The linter refers to that source, so it
    // must not be used after this.
    source.reset();
    fs::remove(file);
}

// An empty folder gives one problem, about the root lesson document, rather than an empty list
// that would look like success.
TEST(LessonLinterTest, AFolderWithoutALessonSaysSo) {
    fs::path empty = fs::temp_directory_path() / ("cueplay_lint_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    FolderContentSource source(empty);
    LessonLinter linter(source, "", "");
    std::vector<LintProblem> problems = linter.Run();
    // ASSERT stops here if the list is empty, before its first element is read.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Asset, "AllSteps_Nodes.xml");
    EXPECT_NE(problems[0].Message.find("missing"), std::string::npos);
    fs::remove_all(empty);

    // Lesson paths cannot climb out of the folder.
    EXPECT_FALSE(
        FolderContentSource(cueplay::testing::LessonFixtureDir()).Contains("../pump/AllSteps_Nodes.xml"));
    // Backslashes and slashes both count as separators, even mixed in one path, and only the last
    // part remains.
    EXPECT_EQ(LessonLinter::AssetName("steps\\sub/find_inlet.xml"), "find_inlet.xml");
}

}  // namespace
