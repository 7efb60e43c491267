#pragma once

#include <string>

namespace cueplay::XMLSchema {

// One thing `cueplay lint` found: an error fails the module at play time, a warning is content that
// plays but probably not as its author meant.
struct LintProblem {
    enum class Severity { Error, Warning };

    LintProblem() = default;
    LintProblem(Severity level, std::string asset, int line, std::string message)
        : Level(level), Asset(std::move(asset)), Line(line), Message(std::move(message)) {}

    Severity Level = Severity::Error;
    std::string Asset;  // the document's asset name in the bundle or folder
    int Line = 0;       // 1-based; 0 when the problem has no line (a missing document)
    std::string Message;
    // The picture or colour map the lesson names that the source does not hold, if that is the problem.
    std::string MissingPicture;

    // A name or path as messages show it: in single quotes.
    static std::string Quote(const std::string& text) { return "'" + text + "'"; }
    // A read error without the "line N: " that the problem's own line carries.
    static std::string WithoutLine(const std::string& error, int line) {
        std::string prefix = "line " + std::to_string(line) + ": ";
        return line > 0 && error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
    }
};

}  // namespace cueplay::XMLSchema
