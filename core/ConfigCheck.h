#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cueplay::core {

// The mistakes a deployer makes in "config.txt" that the player only logs, or not even that: a
// key it does not know (most often one misspelt: "did you mean"), a switch that is neither true
// nor false, a setting missing or given twice, an address without its http:// or https://. What
// `cueplay lms check` prints before it asks the site anything.
class ConfigCheck {
  public:
    struct Problem {
        int Line = 0;  // 1-based; 0 for what the file lacks
        bool IsError = true;
        std::string Message;
    };

    static std::vector<Problem> Check(std::string_view text);

    // An address on this machine (localhost, 127.x.x.x, [::1]): plain http there exposes nothing.
    static bool IsLoopback(std::string_view url);
};

}  // namespace cueplay::core
