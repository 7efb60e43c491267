/*
 * Gives script texts to PageScriptCall::Parse and checks that it returns either one function name
 * with its arguments or nothing. Each row of the table runs as a test of its own, and a null
 * function name picks the refusal branch, which returns before the result is read. Accepted
 * arguments are compared as JSON text, and the last test checks that they join into one array.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/web/PageScriptCall.h"

namespace cueplay::web {
namespace {

struct CallCase {
    const char* script;
    const char* function;  // null: refused
    // Each entry is JSON source, not a plain value: the number 4 stays 4, while the empty script
    // string '' is expected as two double quotes.
    std::vector<std::string> arguments;
};

class PageScriptCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(PageScriptCallTest, ReadsOneCallOrRefusesTheText) {
    const CallCase& c = GetParam();
    std::optional<PageScriptCall> call = PageScriptCall::Parse(c.script);
    if (!c.function) {
        EXPECT_FALSE(call) << c.script;
        return;
    }
    // A failed ASSERT leaves the test here; the lines below dereference the optional.
    ASSERT_TRUE(call) << c.script;
    EXPECT_EQ(call->function, c.function);
    EXPECT_EQ(call->arguments, c.arguments);
}

// Percent escapes are expected back undecoded, since only the script's own quoting is rewritten.
INSTANTIATE_TEST_SUITE_P(
    Scripts, PageScriptCallTest,
    ::testing::Values(CallCase{"onAppStarted()", "onAppStarted", {}},
                      CallCase{"onCallReceived(4,'')", "onCallReceived", {"4", "\"\""}},
                      CallCase{
                          "onCallReceived(3,'H4sI%2B%2F%3D')", "onCallReceived", {"3", "\"H4sI%2B%2F%3D\""}},
                      CallCase{"onCallReceived(2,'{\"Responses\":[true],\"_score\":100,\"_time\":75.5}')",
                               "onCallReceived",
                               {"2", "\"{\\\"Responses\\\":[true],\\\"_score\\\":100,\\\"_time\\\":75.5}\""}},
                      // Escaped quotes and backslashes stay inside the argument.
                      CallCase{"f('it\\'s', -1.5) ;", "f", {"\"it's\"", "-1.5"}},
                      CallCase{"f('a\\\\b\\n')", "f", {"\"a\\\\b\\n\""}},
                      // Anything that is more than one call is never run.
                      CallCase{"onCallReceived(3,'x');alert(1)", nullptr, {}},
                      CallCase{"onCallReceived(3,'x')+fetch('//evil')", nullptr, {}},
                      CallCase{"onCallReceived(3,'x'", nullptr, {}},
                      CallCase{"onCallReceived(3,'unterminated)", nullptr, {}},
                      CallCase{"window.onAppStarted()", nullptr, {}},
                      CallCase{"onCallReceived(3,x)", nullptr, {}},
                      CallCase{"onCallReceived(,)", nullptr, {}}, CallCase{"1f()", nullptr, {}},
                      CallCase{"f('\\u00e9')", nullptr, {}}, CallCase{"", nullptr, {}}));

TEST(PageScriptCallJsonTest, ArgumentsFormOneJsonArray) {
    auto call = PageScriptCall::Parse("onCallReceived(3,'a\\'b')");
    ASSERT_TRUE(call);
    // The script escapes the apostrophe, but JSON needs no escape for it between double quotes, so
    // it comes out bare.
    EXPECT_EQ(call->ArgumentsJson(), "[3,\"a'b\"]");
}

}  // namespace
}  // namespace cueplay::web
