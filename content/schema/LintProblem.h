#pragma once

#include <string>

namespace cueplay::XMLSchema {

// One thing `cueplay lint` found: an error fails the module at play time, a warning is content that
// plays but probably not as its author meant.
struct LintProblem {
    enum class Severity { Error, Warning };

    Severity Level = Severity::Error;
    std::string Asset;  // the document's asset name in the bundle or folder
    int Line = 0;       // 1-based; 0 when the problem has no line (a missing document)
    std::string Message;
};

}  // namespace cueplay::XMLSchema
