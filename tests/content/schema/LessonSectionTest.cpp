/*
 * Checks how lesson XML becomes a LessonSection: the expansion of Random placeholders, the mapping
 * of type names, token handling and the reporting of bad input. Small helpers build the XML as
 * strings, ReadLesson passes it to SchemaReader::Read with an empty type and region, and Paths
 * reduces the result to a list that one assertion can compare. The fixture test reads the same
 * document twice, first as Pump in EU and then with a blank type, to show what the module type
 * changes. Where logged errors matter, an engine::LogCapture is created before the first read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/schema/LessonSection.h"
#include "content/schema/SchemaReader.h"
#include "platform/engine/Log.h"
#include "tests/content/schema/Fixture.h"

using namespace cueplay;
using namespace cueplay::XMLSchema;

namespace {

// The tail goes after the closing Nodes tag, as a sibling of Nodes, which is where the RandomNodes
// lists belong. Nothing is escaped, so both arguments must already be well-formed markup.
std::string Lesson(const std::string& nodes, const std::string& tail = "") {
    return "<LessonSection moduleName='M'><Nodes>" + nodes + "</Nodes>" + tail + "</LessonSection>";
}

// The path serves as both the instructions and the element text, so one short string identifies a
// node. It must not contain a single quote, which would end the attribute.
std::string N(const std::string& type, const std::string& path) {
    return "<Node type='" + type + "' instructions='" + path + "'>" + path + "</Node>";
}

// An empty vector gives an open and a close tag with nothing between, which XML treats the same as
// the self-closed form used in one case below.
std::string RandomNodesOf(const std::vector<std::string>& nodes) {
    std::string text = "<RandomNodes>";
    for (const std::string& n : nodes)
        text += n;
    return text + "</RandomNodes>";
}

// Order and duplicates are kept, so comparing the result checks the position and the number of
// nodes as well as their identity.
std::vector<std::string> Paths(const LessonSection& lesson) {
    std::vector<std::string> out;
    for (const Node& n : lesson.Nodes)
        out.push_back(n.path);
    return out;
}

std::unique_ptr<LessonSection> ReadLesson(const std::string& text) {
    SchemaRead<LessonSection> read = SchemaReader::Read<LessonSection>(text, "", "");
    // ASSERT_TRUE cannot be used in a function that returns a value. A failed read is therefore
    // recorded and execution goes on, and callers must test the pointer before they use it.
    EXPECT_TRUE(read.Success) << read.Error;
    // Value is a member of a local, so the return would not move it by itself, and a unique_ptr
    // cannot be copied.
    return std::move(read.Value);
}

// In the second case r1 takes the first list and r2 the second, giving inner, a, v, b. The
// inserted node "inner" is itself of type Random; if it counted as a placeholder, it would use up
// the second list and r2 would remain.
TEST(LessonSectionTest, PlaceholdersAreExpandedInOrder) {
    engine::LogCapture logs;
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
        // True only for more lists than placeholders. The reverse, a placeholder without a list,
        // must not log this message.
        bool logsNoRandomNode;
    };
    std::vector<Case> cases = {
        {"one placeholder, two nodes",
         Lesson(N("Video", "v") + N("Random", "r") + N("PointAndClick", "p"),
                RandomNodesOf({N("DragAndDrop", "a"), N("Slider", "b")})),
         {"v", "a", "b", "p"},
         false},
        {"two placeholders match the lists in order; an inserted Random stays",
         Lesson(
             N("Random", "r1") + N("Video", "v") + N("Random", "r2"),
             RandomNodesOf({N("Random", "inner"), N("Slider", "a")}) + RandomNodesOf({N("OrderSteps", "b")})),
         {"inner", "a", "v", "b"},
         false},
        {"an empty list removes its placeholder",
         Lesson(N("Video", "v") + N("Random", "r") + N("Slider", "s"), "<RandomNodes/>"),
         {"v", "s"},
         false},
        {"a surplus list after the last placeholder is logged and ignored",
         Lesson(N("Video", "v") + N("Random", "r"),
                RandomNodesOf({N("Slider", "a")}) + RandomNodesOf({N("OrderSteps", "b")})),
         {"v", "a"},
         true},
        {"a placeholder with no list stays", Lesson(N("Video", "v") + N("Random", "r")), {"v", "r"}, false},
    };
    for (const Case& c : cases) {
        // The capture outlives the loop. Without clearing it, the error from the surplus-list case
        // would still be found in the last case, which expects none.
        logs.Clear();
        std::unique_ptr<LessonSection> lesson = ReadLesson(c.text);
        ASSERT_TRUE(lesson) << c.name;
        EXPECT_EQ(Paths(*lesson), c.expected) << c.name;
        EXPECT_EQ(logs.Contains(engine::LogLevel::Error, "No random node for random node list."),
                  c.logsNoRandomNode)
            << c.name;
    }
}

TEST(LessonSectionTest, TypeStringsMapExactlyAndAnythingElseIsDragAndDrop) {
    engine::LogCapture logs;
    const std::vector<std::pair<std::string, ActivityType>> table = {
        {"PointAndClick", ActivityType::PointAndClick},
        {"MultiChoicePointAndClick", ActivityType::MultiChoicePointAndClick},
        {"DragAndDrop", ActivityType::DragAndDrop},
        {"MultiChoiceDragAndDrop", ActivityType::MultiChoiceDragAndDrop},
        {"Slider", ActivityType::Slider},
        {"Video", ActivityType::Video},
        {"PointAndHold", ActivityType::PointAndHold},
        {"ImageSwap", ActivityType::ImageSwap},
        {"Random", ActivityType::Random},
        {"PointAndVibrate", ActivityType::PointAndVibrate},
        {"OrderSteps", ActivityType::OrderSteps},
    };
    for (const auto& [text, type] : table) {
        Node node;
        node.type = text;
        EXPECT_EQ(node.GetActivityType(), type) << text;
        // Converts the type to text and back, so both directions have to agree. The parse result
        // is dereferenced, which requires each name to be recognised.
        EXPECT_EQ(static_cast<int>(type), static_cast<int>(*ActivityTypeFromString(ToString(type))));
    }
    // Must come before the failing lookups below. DragAndDrop is both a real match and the
    // fallback, so only the absence of an error shows that its row was truly recognised.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);

    Node lower;
    lower.type = "pointandclick";
    EXPECT_EQ(lower.GetActivityType(), ActivityType::DragAndDrop);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Could not parse node name: pointandclick"));
    Node absent;
    EXPECT_EQ(absent.GetActivityType(), ActivityType::DragAndDrop);
    EXPECT_TRUE(logs.Contains(engine::LogLevel::Error, "Could not parse node name: "));
}

TEST(LessonSectionTest, TheFixtureLessonReadsWithEveryNodeType) {
    engine::LogCapture logs;
    SchemaRead<LessonSection> read =
        SchemaReader::Read<LessonSection>(cueplay::testing::ReadFixture("AllSteps_Nodes.xml"), "Pump", "EU");
    ASSERT_TRUE(read.Success) << read.Error;
    const LessonSection& lesson = *read.Value;
    EXPECT_EQ(lesson.moduleName, "Pump Basics");
    EXPECT_EQ(lesson.InstructionalVideo, "instructions_Pump");
    // The size is asserted because the indexes below would otherwise read past the end of a
    // shorter list.
    ASSERT_EQ(lesson.Nodes.size(), 13u);
    EXPECT_EQ(lesson.Nodes[0].path, "videos/intro_Pump_EU");
    EXPECT_EQ(lesson.Nodes[3].instructions, "Feel the pump run");
    // The Random placeholder at index 5 became a video and a point-and-click.
    EXPECT_EQ(lesson.Nodes[5].type, "Video");
    EXPECT_EQ(lesson.Nodes[6].path, "steps/check_valve.xml");
    // One flag per activity type, indexed by the enumerator's integer value, so the values must
    // lie between 0 and 10. A further enumerator needs a longer vector.
    std::vector<bool> seen(11, false);
    for (const Node& n : lesson.Nodes)
        seen[static_cast<size_t>(n.GetActivityType())] = true;
    // Random is excused because its placeholder has been replaced by then; the other ten types
    // must each occur at least once.
    for (size_t k = 0; k < seen.size(); ++k)
        EXPECT_TRUE(seen[k] || k == static_cast<size_t>(ActivityType::Random)) << ToString(ActivityType(k));
    ASSERT_EQ(lesson.Bundles.size(), 1u);
    EXPECT_EQ(lesson.Bundles[0].BundleName, "pumpbasics");
    // An unknown type name logs an error and falls back to DragAndDrop, so this count also covers
    // the GetActivityType calls in the loop above.
    EXPECT_EQ(logs.Count(engine::LogLevel::Error), 0);

    std::string text = lesson.ToString();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means
    // "starts with" and the rest of the text stays unchecked.
    EXPECT_EQ(
        text.rfind(
            "Lesson Section: Pump Basics\n\n    Video, default, Introduction\n        videos/intro_Pump_EU",
            0),
        0u)
        << text;

    // Read as an untyped module, the variant blocks stay as written.
    SchemaRead<LessonSection> untyped =
        SchemaReader::Read<LessonSection>(cueplay::testing::ReadFixture("AllSteps_Nodes.xml"), " ", "EU");
    ASSERT_TRUE(untyped.Success) << untyped.Error;
    // The same node gave "Feel the pump run" when read as Pump: the PUMP block kept its text and
    // the FAN block vanished.
    EXPECT_EQ(untyped.Value->Nodes[3].instructions, "Feel the __PUMP__pump__END____FAN__fan__END__ run");
}

TEST(LessonSectionTest, MalformedLessonsFailWithTheirLine) {
    SchemaRead<LessonSection> read =
        SchemaReader::Read<LessonSection>("<LessonSection>\n<Nodes>\n</LessonSection>", "", "");
    EXPECT_FALSE(read.Success);
    EXPECT_EQ(read.Line, 3);
    EXPECT_FALSE(SchemaReader::Read<LessonSection>("  \n", "", "").Success);
    EXPECT_FALSE(SchemaReader::Read<LessonSection>("<Lesson/>", "", "").Success);
}

}  // namespace
