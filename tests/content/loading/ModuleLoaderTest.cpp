/*
 * Plays small lessons through the module loader and checks the module, activities, log lines and
 * events that come out. SetUp writes the step documents, Lesson writes the root document that
 * points at them, and the tests then pack that folder as a bundle and play it in a test world.
 * Everything a lesson refers to must be on disk before it is packed. Results are read from the
 * returned module, the loader's events, the world's log and the fixture's `started` list, which
 * grows by one for each module that starts.
 */
#include <gtest/gtest.h>

#include "activities/PaCActivityButton.h"
#include "activities/PaCColorMap.h"
#include "activities/VideoActivity.h"
#include "activities/VideoPaC.h"
#include "tests/activities/ModuleFixture.h"

namespace cueplay::loading {
namespace {

using activities::testing::ModuleFixture;

// Fills in only the instructions, the field LetteredNames is tested on here. The order of the
// titles is kept, because lettering depends on which nodes are neighbours.
std::vector<XMLSchema::Node> Titled(const std::vector<std::string>& titles) {
    std::vector<XMLSchema::Node> nodes;
    for (const std::string& t : titles) {
        XMLSchema::Node node;
        node.instructions = t;
        nodes.push_back(node);
    }
    return nodes;
}

// Letters go to runs of neighbouring equal titles, not to every repeat in the lesson. In T, T,
// Other, T the first two become "T A" and "T B", while the last T stands alone after Other and
// stays bare. Each run starts again at A, so T, T, U, U gives A, B, A, B.
TEST(ModuleLoaderNames, RepeatedTitlesAreLettered) {
    struct Case {
        std::vector<std::string> titles, names;
    } cases[] = {
        {{"Check valve", "Check valve", "Check valve", "Close cover"},
         {"Check valve A", "Check valve B", "Check valve C", "Close cover"}},
        {{"Only"}, {"Only"}},
        {{"T", "T", "Other", "T"}, {"T A", "T B", "Other", "T"}},
        {{"T", "U", "U"}, {"T", "U A", "U B"}},
        {{"T", "T", "U", "U"}, {"T A", "T B", "U A", "U B"}},
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleLoader::LetteredNames(Titled(c.titles)), c.names);
}

// The feedback text travels in the `name` attribute and the title in `instructions`. Values are
// pasted in unescaped, so a quote, ampersand or angle bracket in an argument would change or break
// the XML.
std::string Node(const std::string& type, const std::string& title, const std::string& path,
                 const std::string& feedback = "") {
    return "<Node type=\"" + type + "\" instructions=\"" + title + "\" name=\"" + feedback + "\">" + path +
           "</Node>";
}

class ModuleLoaderTest : public ModuleFixture {
  protected:
    // The four step documents below differ in content so that each leads the loader to a
    // particular activity: a colour map, text choices, video choices, and a colour map with
    // vibration.
    void SetUp() override {
        ModuleFixture::SetUp();
        Map("map.png", {{10, 10, 20, 20, 0xff0000ff}});
        Picture("still.png");
        const std::string map =
            "<HitAreas><ColorMap><Map>maps/map.png</Map><Structure name=\"R\"><Color>0xff0000"
            "</Color></Structure></ColorMap></HitAreas>";
        PointAndClick("regions", {"R"}, "<AnotherPointAndClick>" + map + "</AnotherPointAndClick>");
        PointAndClick(
            "texts", {"A"},
            "<AnotherPointAndClick><Images><Image>images/still.png</Image></Images><Choices><Choice "
            "name=\"A\"><TextContent>a</TextContent></Choice></Choices></AnotherPointAndClick>");
        // Only choice A is a video while B is plain text, yet the step is expected to become a
        // VideoPaC, so one video choice is enough to select that class.
        PointAndClick(
            "videos", {"A"},
            "<AnotherPointAndClick><Choices><Choice name=\"A\" videoContent=\"true\"/><Choice name=\"B\">"
            "<TextContent>b</TextContent></Choice></Choices></AnotherPointAndClick>");
        PointAndClick(
            "vibrate", {"R"},
            "<AnotherPointAndClick><Vibrate color=\"0xff0000\"/>" + map + "</AnotherPointAndClick>");
    }

    // The video name holds a __MODULE_TYPE__ token, which lets the same lesson show both the
    // untyped and the typed reading. The moduleName "M" is not the name a module ends up with: the
    // first test expects "Fixture".
    void Lesson(const std::string& nodes, const std::string& extra = "") {
        Write("AllSteps_Nodes.xml",
              "<LessonSection moduleName=\"M\"><InstructionalVideo>intro__MODULE_TYPE__"
              "</InstructionalVideo><Nodes>" +
                  nodes + "</Nodes>" + extra + "</LessonSection>");
    }

    // Packs the lesson as bundle `name` and plays it in the running world.
    std::shared_ptr<Module> PlayAs(const std::string& name, const std::string& type = "",
                                   const std::string& region = "") {
        // Does not start a world itself, so a test must have one running before it calls this.
        Pack(name);
        return Play(ModuleProfile(name, name, type, region));
    }
};

// The activity class follows from the node type and, for point-and-click nodes, from what the step
// document contains. Six nodes give five activities. The Random node comes last, so leaving it out
// does not shift the indexes used below. The path deep/folders/regions.xml reaches the document
// written as "regions", which shows that the folders in a path do not matter.
TEST_F(ModuleLoaderTest, BuildsOneActivityOfTheRightClassPerNode) {
    Lesson(Node("Video", "Intro", "videos/intro") +
           Node("PointAndClick", "Find", "deep/folders/regions.xml", "Found") +
           Node("PointAndClick", "Find", "steps/texts.xml") +
           Node("PointAndClick", "Watch", "steps/videos.xml") +
           Node("PointAndVibrate", "Feel", "steps/vibrate.xml") + Node("Random", "Left over", "random"));
    std::shared_ptr<Module> module = Build();
    ASSERT_TRUE(module);
    ASSERT_EQ(module->Activities.size(), 5u);  // the placeholder is skipped
    EXPECT_TRUE(tw->Logs().Contains(engine::LogLevel::Error, "Did not construct node of type: Random"));
    EXPECT_TRUE(tw->Logs().Contains(engine::LogLevel::Info, "Loading untyped module."));
    EXPECT_EQ(module->Name(), "Fixture");
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(core::AppController::Instance().GetModule(), module);
    ASSERT_TRUE(moduleLoader->AllSteps());
    EXPECT_EQ(moduleLoader->AllSteps()->InstructionalVideo, "intro__MODULE_TYPE__");  // untyped: as written

    EXPECT_NE(dynamic_cast<activities::VideoActivity*>(module->Activities[0].get()), nullptr);
    auto* regions = dynamic_cast<activities::PaCColorMap*>(module->Activities[1].get());
    ASSERT_NE(regions, nullptr);
    // Nodes 1 and 2 are neighbours with the title "Find", so they become "Find A" and "Find B".
    // The feedback comes from the node's `name` attribute.
    EXPECT_EQ(regions->Name, "Find A");
    EXPECT_EQ(regions->Feedback, "Found");
    EXPECT_EQ(regions->GetSchema().CorrectAnswers, std::vector<std::string>{"R"});
    auto* texts = dynamic_cast<activities::PaCActivityButton*>(module->Activities[2].get());
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->Name, "Find B");
    EXPECT_NE(dynamic_cast<activities::VideoPaC*>(module->Activities[3].get()), nullptr);
    auto* vibrate = dynamic_cast<activities::PaCColorMap*>(module->Activities[4].get());
    ASSERT_NE(vibrate, nullptr);
    EXPECT_EQ(vibrate->Type, ActivityType::PointAndVibrate);
    // Vibrate mode is asked for only after the UI of question 0 has been generated.
    vibrate->GenerateUI(0);
    EXPECT_TRUE(vibrate->IsInVibrateMode());
}

// With type Pump the __PUMP__ block keeps its text and the __FAN__ block is dropped together with
// its own, which leaves "Run the pump".
TEST_F(ModuleLoaderTest, ATypedModuleResolvesItsVariants) {
    Lesson(Node("Video", "Run the __PUMP__pump__END____FAN__fan__END__", "videos/run"));
    Pack("typed");
    StartWorld();
    std::shared_ptr<Module> module = Play(ModuleProfile("Typed", "typed", "Pump", "EU"));
    ASSERT_TRUE(module);
    EXPECT_TRUE(tw->Logs().Contains(engine::LogLevel::Info, "Loading module of type: Pump, region: EU"));
    EXPECT_EQ(module->Activities[0]->Name, "Run the pump");
    // The token is replaced by the type with an underscore in front: "intro" followed by "_Pump".
    EXPECT_EQ(moduleLoader->AllSteps()->InstructionalVideo, "intro_Pump");
}

// A good build comes first, which also brings up the world that PlayAs needs. Each later play must
// then fail by itself: no module returned, none started, one error in the log and one failure
// event.
TEST_F(ModuleLoaderTest, AFailedBuildStoresNoModuleAndReportsOnlyTheFailure) {
    Lesson(Node("Video", "Intro", "videos/intro"));
    ASSERT_TRUE(Build());
    std::vector<ModuleLoadArgs> failed;
    moduleLoader->OnModuleFailed.Subscribe(
        [&](ModuleLoader&, const ModuleLoadArgs& a) { failed.push_back(a); });
    struct Case {
        const char* bundle;
        std::string lesson;  // empty: no lesson document at all
        const char* logged;
    } cases[] = {
        {"kind", Node("Slider", "Set it", "steps/regions.xml"), "Slider"},
        {"missing", Node("PointAndClick", "Gone", "steps/absent.xml"), "absent.xml"},
        {"malformed", Node("PointAndClick", "Broken", "steps/broken.xml"), "broken"},
        {"lesson", "<LessonSection><Nodes>", "AllSteps_Nodes.xml"},
        {"nolesson", "", "AllSteps_Nodes.xml"},
    };
    // broken.xml itself is sound and points to a second document. That one is well-formed XML too,
    // but its attempts value "three" is not a number, so the failure arises while values are read.
    Write("broken.xml",
          "<PointAndClick><PointAndClickXML>steps/broken_pac.xml</PointAndClickXML></PointAndClick>");
    Write("broken_pac.xml", "<AnotherPointAndClick attempts=\"three\"></AnotherPointAndClick>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        // The document of the previous case would otherwise be packed again, and "nolesson" would
        // find a lesson.
        std::filesystem::remove(lesson / "AllSteps_Nodes.xml");
        // Text that starts with a LessonSection tag is written as the whole document, here one
        // that breaks off early. Other non-empty text is a single bad node, placed after a working
        // Video node.
        if (c.lesson.starts_with("<LessonSection"))
            Write("AllSteps_Nodes.xml", c.lesson);
        else if (!c.lesson.empty())
            Lesson(Node("Video", "Intro", "videos/intro") + c.lesson);
        // Cleared so that an error left by an earlier case cannot satisfy the search below. The
        // two counts are baselines, since `started` already holds the module from the first Build.
        tw->Logs().Clear();
        size_t before = started.size();
        size_t failures = failed.size();
        EXPECT_EQ(PlayAs(c.bundle), nullptr);
        EXPECT_EQ(started.size(), before);
        bool named = false;
        // One entry must meet all three conditions: error level, a text that begins with "Could
        // not build module", and the name of the culprit somewhere in it.
        for (const engine::LogEntry& e : tw->Logs().Entries())
            named =
                named || (e.Level == engine::LogLevel::Error && e.Text.find("Could not build module") == 0 &&
                          e.Text.find(c.logged) != std::string::npos);
        EXPECT_TRUE(named) << "no build error naming " << c.logged;
        // The screen that asked hears why, so it can say so rather than wait on.
        ASSERT_EQ(failed.size(), failures + 1);
        // The count asserted just above guarantees that back() is the event of this case.
        EXPECT_FALSE(failed.back().Success);
        EXPECT_NE(failed.back().Error.find(c.logged), std::string::npos) << failed.back().Error;
    }
}

// Downloading and playing are separate steps: a download reports the bundle but starts nothing,
// and a later play builds from the bundle that is already open.
TEST_F(ModuleLoaderTest, DownloadAnnouncesTheBundleAndAnOpenBundleBuildsAtOnce) {
    Lesson(Node("Video", "Intro", "videos/intro"));
    Pack();
    StartWorld();
    std::vector<ModuleProfile> downloaded;
    moduleLoader->OnModuleDownloaded.Subscribe([&](ModuleLoader&, const ModuleLoadArgs& a) {
        downloaded.push_back(a.Profile);
        EXPECT_TRUE(a.Success);
    });
    ModuleProfile profile("Fixture", "fixture");
    moduleLoader->DownloadModule(profile, nullptr);
    // The download is answered over later frames, so the world is stepped until the handler has
    // run.
    ASSERT_TRUE(activities::testing::StepUntilAnswered(*tw, [&] { return !downloaded.empty(); }));
    EXPECT_EQ(downloaded.front(), profile);
    EXPECT_TRUE(started.empty());

    moduleLoader->PlayModule(profile, nullptr);  // the bundle is open: no frame needed
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(core::AppController::Instance().GetModule());
}

}  // namespace
}  // namespace cueplay::loading
