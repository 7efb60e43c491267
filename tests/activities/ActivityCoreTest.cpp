/*
 * Checks what interactive steps share: colour lookup in a map picture, colour comparison, attempt
 * counting, the values taken from a step's XML, and the clearing of object lists. Most tests parse
 * a short XML string with ReadStep and hand it to a Probe, which makes protected helpers callable.
 * Before each test the fixture writes pictures and a lesson with one video node, then builds a
 * module from them.
 */
#include <gtest/gtest.h>

#include "activities/PaCColorMap.h"
#include "activities/VideoActivity.h"
#include "content/schema/SchemaReader.h"
#include "tests/activities/ModuleFixture.h"

// fontconfig keeps its caches for the life of the process (option labels measure text); under
// LeakSanitizer that reads as a leak of the whole test program.
extern "C" const char* __lsan_default_suppressions() {
    // The sanitizer runtime finds this hook by its exact name, hence the C linkage; leaks whose
    // stack passes through the named library are left out of its report.
    return "leak:libfontconfig.so\n";
}

namespace cueplay::activities::testing {
namespace {

using XMLSchema::AnotherPointAndClick;

// Opens the protected helpers of the interactive base.
class Probe : public PaCColorMap {
  public:
    explicit Probe(std::shared_ptr<const Schema> schema)
        : PaCColorMap("Probe", "", ActivityType::PointAndClick, std::move(schema)) {}
    using InteractiveActivity::GetColorAtXMLPos;
    using InteractiveActivity::InitColormap;
    using InteractiveActivity::RegisterAttempt;
    using InteractiveActivity::RegisterCompletion;
};

// Uses EXPECT because ASSERT needs a function returning void: a failed parse is reported with the
// reader's message, and the test goes on with the value as it came.
std::shared_ptr<const AnotherPointAndClick> ReadStep(const std::string& xml) {
    auto read = XMLSchema::SchemaReader::Read<AnotherPointAndClick>(xml, "", "");
    EXPECT_TRUE(read.Success) << read.Error;
    return std::shared_ptr<const AnotherPointAndClick>(std::move(read.Value));
}

class ActivityCoreTest : public ModuleFixture {
  protected:
    void SetUp() override {
        ModuleFixture::SetUp();
        // An entry is x, y counted from the top, width, height and RGBA, so the last two hex
        // digits are the alpha.
        Map("lookup.png", {{853, 478, 1, 1, 0xff8000ff},   // XML (853, 479): second row from the bottom
                           {10, 99, 1, 1, 0xff800000},     // XML (10, 100), transparent
                           {30, 100, 1, 1, 0x00ff00ff}});  // XML row 101 reads top row 100
        Picture("a.png");
        Picture("b.png");
        Write("AllSteps_Nodes.xml",
              "<LessonSection><Nodes>"
              "<Node type=\"Video\" instructions=\"Intro\">videos/intro</Node>"
              "</Nodes></LessonSection>");
        module = Build();
        ASSERT_TRUE(module);
    }

    std::shared_ptr<loading::Module> module;
};

// With a map height of 480, the lookup takes row 480 - y counted from the bottom. XML y = 479
// gives row 1, which is row 478 from the top, so an XML y reads the picture row y - 1.
TEST_F(ActivityCoreTest, ColourLookupFollowsTheBottomRowFirstIndexRule) {
    Probe probe(
        ReadStep("<AnotherPointAndClick><HitAreas><ColorMap><Map>maps/lookup.png</Map></ColorMap>"
                 "</HitAreas></AnotherPointAndClick>"));
    // Without a current map the lookup gives no value and logs an error, whereas a point off a
    // loaded map gives black.
    EXPECT_EQ(probe.GetColorAtXMLPos({5, 5}), std::nullopt);
    EXPECT_TRUE(tw->Logs().Contains(engine::LogLevel::Error, "Colormap not initialized!"));

    probe.GenerateUI(0);  // makes the question's map current
    struct Case {
        Vec2 xml;
        const char* color;
    } cases[] = {
        {{853, 479}, "0xFF8000"},        // pixel 853 of the second row from the bottom
        {{853.9f, 479.9f}, "0xFF8000"},  // truncated toward zero
        {{0, 0}, "0x000000"},            // row H - 0 is past the last row
        {{854, 10}, "0x000000"},         // outside the band
        {{-0.5f, 10}, "0x000000"},       // outside before truncation
        {{10, 480}, "0x000000"},        {{10, 100}, "0x000000"},  // alpha 0 reads as black
        {{30, 100}, "0x000000"},                                  // reads the row above the painted one
        {{30, 101}, "0x00FF00"},
    };
    // Comparing the optional itself also fails a case that returns no value.
    for (const Case& c : cases)
        EXPECT_EQ(probe.GetColorAtXMLPos(c.xml), c.color) << c.xml.x << ", " << c.xml.y;
}

// Forgiveness ends at case and outer blanks: a missing 0x, a # in its place or a last digit off by
// one makes two colours differ.
TEST_F(ActivityCoreTest, HexColoursCompareCaseAndBlankInsensitivelyButExactly) {
    EXPECT_TRUE(InteractiveActivity::CompareHexColors("  0xff8000\t", "0xFF8000"));
    EXPECT_FALSE(InteractiveActivity::CompareHexColors("0xFF8001", "0xFF8000"));
    EXPECT_FALSE(InteractiveActivity::CompareHexColors("FF8000", "0xFF8000"));
    EXPECT_FALSE(InteractiveActivity::CompareHexColors("#FF8000", "0xFF8000"));

    // A and B carry the same red in different case, so a search for red has two candidates. The
    // result is a position among the Structure elements, which makes C number 2.
    auto schema = ReadStep(
        "<AnotherPointAndClick><HitAreas><ColorMap><Map>m.png</Map>"
        "<Structure name=\"A\"><Color>0xFF0000</Color></Structure>"
        "<Structure name=\"B\"><Color>0xff0000</Color></Structure>"
        "<Structure name=\"C\"><Color>0x00ff00</Color></Structure>"
        "</ColorMap></HitAreas></AnotherPointAndClick>");
    EXPECT_EQ(InteractiveActivity::GetPACStructureIndAtColor(*schema, 0, "0xff0000"), 0);  // first match wins
    EXPECT_EQ(InteractiveActivity::GetPACStructureIndAtColor(*schema, 0, "0x00FF00"), 2);
    EXPECT_EQ(InteractiveActivity::GetPACStructureIndAtColor(*schema, 0, "0x0000ff"), -1);
    EXPECT_EQ(InteractiveActivity::GetPACStructureAtColor(*schema, 1, "0xff0000"), nullptr);  // no question 1
}

TEST_F(ActivityCoreTest, AttemptBookkeeping) {
    Probe probe(ReadStep("<AnotherPointAndClick attempts=\"3\"/>"));
    EXPECT_EQ(probe.MaxAttempts, 3);
    probe.RegisterAttempt(true, "one of two");
    EXPECT_EQ(probe.CorrectAttempts(), 1);
    EXPECT_FALSE(probe.IsCompleted());
    // An attempt without an explanation clears the one before it instead of leaving it standing.
    probe.RegisterAttempt(false, std::nullopt);
    EXPECT_EQ(probe.IncorrectAttempts(), 1);
    EXPECT_EQ(probe.Explanation(), std::nullopt);
    probe.RegisterCompletion("done");
    // Completion counts as a correct attempt of its own, so 1 becomes 2.
    EXPECT_EQ(probe.CorrectAttempts(), 2);
    EXPECT_TRUE(probe.IsCompleted());
    // A reset clears both counts and the completed flag, but the last explanation stays readable.
    probe.ResetAttempts();
    EXPECT_EQ(probe.CorrectAttempts(), 0);
    EXPECT_EQ(probe.IncorrectAttempts(), 0);
    EXPECT_FALSE(probe.IsCompleted());
    EXPECT_EQ(probe.Explanation(), "done");
}

TEST_F(ActivityCoreTest, BaseTakesVideosImagesAndCuePointsFromTheStep) {
    // A blank first video path means a still step, whatever the later paths say.
    Probe still(
        ReadStep("<AnotherPointAndClick><Videos><Video cropVideo=\"true\"> </Video><Video>v/two</Video>"
                 "</Videos><Images><Image/><Image>images/a.png</Image><Image> </Image></Images>"
                 "<CuePoints><CuePoint><Time>-1</Time></CuePoint></CuePoints></AnotherPointAndClick>"));
    EXPECT_FALSE(still.UsesVideo());
    EXPECT_FALSE(still.FullscreenVideo);
    // Blank image entries are dropped: of the three, only images/a.png is kept.
    EXPECT_EQ(still.Images.size(), 1u);
    // A lone cue point at -1 makes the step loop by itself; the steps below, with a cue point
    // ahead of it or with none at all, do not.
    EXPECT_TRUE(still.AutoLoop());
    EXPECT_TRUE(still.WaitForVideoEnd);  // the flags come from the first video, blank or not

    Probe twoVideos(
        ReadStep("<AnotherPointAndClick><Videos><Video skipVideoEnd=\"true\" "
                 "skipVideoStart=\"true\">clips/first</Video>"
                 "<Video/></Videos><CuePoints><CuePoint videoStart=\"1.5\" looping=\"true\" "
                 "loopStart=\"0.5\"><Time>2</Time>"
                 "</CuePoint><CuePoint><Time>-1</Time></CuePoint></CuePoints></AnotherPointAndClick>"));
    ASSERT_TRUE(twoVideos.VideoPaths);
    // Behind a real first path, an empty video keeps its place in the list.
    ASSERT_EQ(twoVideos.VideoPaths->size(), 2u);
    // The folder written in the step is dropped: clips/first becomes first_new.mp4 in the host's
    // videos/fixture folder.
    EXPECT_EQ(twoVideos.VideoPaths->front(), "file://" + host.string() + "/videos/fixture/first_new.mp4");
    EXPECT_TRUE(twoVideos.FullscreenVideo);
    EXPECT_FALSE(twoVideos.WaitForVideoEnd);
    EXPECT_TRUE(twoVideos.SkipVideoStart());
    // The start time is the videoStart of the first cue point; a step without cue points starts at
    // 0.
    EXPECT_FLOAT_EQ(twoVideos.VideoStartTime(), 1.5f);
    EXPECT_FALSE(twoVideos.AutoLoop());
    ASSERT_EQ(twoVideos.CuePoints.size(), 2u);
    EXPECT_TRUE(twoVideos.CuePoints[0].Loops);
    EXPECT_FLOAT_EQ(twoVideos.CuePoints[0].LoopStart, 0.5f);

    Probe none(ReadStep("<AnotherPointAndClick/>"));
    EXPECT_FLOAT_EQ(none.VideoStartTime(), 0.0f);
    EXPECT_FALSE(none.AutoLoop());

    // A plain video step is built from a path alone, without a schema, and resolves it by the same
    // rule.
    VideoActivity video("Intro", "videos/intro");
    EXPECT_EQ(video.Type, ActivityType::Video);
    EXPECT_TRUE(video.FullscreenVideo);
    ASSERT_TRUE(video.VideoPaths);
    EXPECT_EQ(video.VideoPaths->front(), "file://" + host.string() + "/videos/fixture/intro_new.mp4");
}

TEST_F(ActivityCoreTest, DestroyListEmptiesLastFirstAndSkipsAbsentEntries) {
    std::vector<engine::Handle<Object>> empty;
    InteractiveActivity::DestroyList(empty);
    EXPECT_TRUE(empty.empty());

    Object* a = tw->World().CreateObject("a");
    Object* b = tw->World().CreateObject("b");
    // For a component handle the object that carries it must go, not just the component, which is
    // why the image's object is checked below.
    auto* image = tw->World().CreateObject("c")->AddComponent<ui::Image>();
    std::vector<engine::Handle<Object>> objects{a, nullptr, b};
    InteractiveActivity::DestroyList(objects);
    std::vector<engine::Handle<ui::Image>> components{image, nullptr};
    InteractiveActivity::DestroyList(components);
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(components.empty());
    // Destruction is deferred: the lists are empty at once, but the objects are only marked and
    // can still be read here. The next step removes them from the world.
    EXPECT_TRUE(a->IsPendingDestroy() && b->IsPendingDestroy() && image->GetObject()->IsPendingDestroy());
    tw->Step();
    EXPECT_EQ(tw->World().Find("a"), nullptr);
    EXPECT_EQ(tw->World().Find("c"), nullptr);
}

}  // namespace
}  // namespace cueplay::activities::testing
