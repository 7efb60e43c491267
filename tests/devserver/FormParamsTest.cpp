/*
 * Pins down how form data becomes parameters. ParseUrlEncoded splits and decodes text into an
 * ordered list of pairs, BuildTree turns names such as "tracks[3][value]" into nested nodes, and
 * MergeFrom lays one tree over another, as when body parameters join those of the address.
 */
#include "devserver/FormParams.h"

#include <gtest/gtest.h>

#include <string>

namespace cueplay::devserver {
namespace {

TEST(FormParams, DecodesPairsInOrder) {
    // "x%2Fy+z" decodes to "x/y z", and "flag" without "=" gets an empty value. The empty piece
    // between "&&" and the nameless "=orphan" are dropped, while "%zz" is not a hex escape and
    // stays as written.
    ParamList pairs = FormParams::ParseUrlEncoded("b=2&a=x%2Fy+z&&flag&c=%zz&=orphan&d=%41%42");
    ParamList expected = {{"b", "2"}, {"a", "x/y z"}, {"flag", ""}, {"c", "%zz"}, {"d", "AB"}};
    EXPECT_EQ(pairs, expected);
}

TEST(FormParams, ArrayIndicesNeedNotBeContiguous) {
    ParamNode root;
    std::string problem;
    ASSERT_TRUE(FormParams::BuildTree({{"tracks[3][element]", "cmi.core.score.raw"},
                                       {"tracks[3][value]", "85"},
                                       {"tracks[4][element]", "cmi.core.lesson_status"},
                                       {"tracks[4][value]", "incomplete"},
                                       {"courseids[0]", "2"}},
                                      root, problem));
    const ParamNode* tracks = root.Find("tracks");
    ASSERT_TRUE(tracks && tracks->IsArray());
    // Indices are kept as text keys in order of arrival; the gap from 0 to 2 is not filled.
    EXPECT_EQ(tracks->Keys(), (std::vector<std::string>{"3", "4"}));
    EXPECT_EQ(tracks->Find("4")->Find("value")->Value(), "incomplete");
    EXPECT_EQ(root.Keys(), (std::vector<std::string>{"tracks", "courseids"}));
}

TEST(FormParams, RefusesNamesWithoutAnIndexOrNestedTooDeep) {
    struct Case {
        std::string name;
        bool ok;
    };
    // Gives names such as "a[0][1]" for two levels; the digits start again at 0 after 9.
    auto nested = [](size_t levels) {
        std::string name = "a";
        for (size_t i = 0; i < levels; ++i)
            name += "[" + std::to_string(i % 10) + "]";
        return name;
    };
    // Exactly MAX_NESTING levels are accepted and one more is refused. The name with 20000 levels
    // must be refused in the same orderly way.
    for (const Case& c : {Case{"tracks[][element]", false}, Case{"tracks[0", false}, Case{"[0]", false},
                          Case{"a]b", false}, Case{"a[0]x", false}, Case{"a[0][b]", true},
                          Case{"plain", true}, Case{nested(FormParams::MAX_NESTING), true},
                          Case{nested(FormParams::MAX_NESTING + 1), false}, Case{nested(20000), false}}) {
        ParamNode root;
        std::string problem;
        SCOPED_TRACE(c.name.substr(0, 40));
        EXPECT_EQ(FormParams::BuildTree({{c.name, "v"}, {"later", "kept"}}, root, problem), c.ok);
        EXPECT_EQ(problem.empty(), c.ok);
        // A bad name makes BuildTree return false with a problem text, yet the pairs after it are
        // still stored.
        EXPECT_EQ(root.Find("later")->Value(), "kept");
        // A copy is what merging the body's parameters into the address's makes.
        ParamNode merged;
        merged.MergeFrom(root);
        EXPECT_EQ(merged.Keys(), root.Keys());
    }
}

TEST(FormParams, LaterValuesReplaceEarlierOnesAndTheBodyWins) {
    ParamNode query;
    ParamNode body;
    std::string problem;
    FormParams::BuildTree({{"a", "1"}, {"b", "query"}, {"a", "2"}, {"c[0]", "x"}, {"c", "scalar"}}, query,
                          problem);
    FormParams::BuildTree({{"b", "body"}, {"d", "new"}}, body, problem);
    query.MergeFrom(body);
    // Replacing a value keeps the name's first position: "a" stays in front although its value "2"
    // came third. A plain "c" also replaces the array that "c[0]" began.
    EXPECT_EQ(query.Keys(), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(query.Find("a")->Value(), "2");
    EXPECT_EQ(query.Find("b")->Value(), "body");
    EXPECT_FALSE(query.Find("c")->IsArray());
    EXPECT_EQ(query.Find("c")->Value(), "scalar");
}

}  // namespace
}  // namespace cueplay::devserver
