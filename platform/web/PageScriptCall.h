#pragma once

#include <optional>
#include <string>
#include <vector>

namespace cueplay::web {

// A script text for the hosting page read as what it must be: one call of a global function of
// the page with decimal numbers and quoted strings as arguments, `name(2,'text')`. A browser
// bridge carries out the call itself instead of compiling the text, so text that came from
// outside (answers, stored state) can only ever be an argument.
struct PageScriptCall {
    std::string function;
    // Each argument as JSON: a number as written, a string unescaped and quoted again.
    std::vector<std::string> arguments;

    // The call, or none when the text is anything else.
    static std::optional<PageScriptCall> Parse(const std::string& script);
    // The arguments as one JSON array.
    std::string ArgumentsJson() const;
};

}  // namespace cueplay::web
