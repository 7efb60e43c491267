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
};

}  // namespace cueplay::XMLSchema
