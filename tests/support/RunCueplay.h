#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/BuildTree.h"

namespace cueplay::testing {

struct CommandResult {
    int status = -1;
    std::string output;  // stdout and stderr together
};

// A word for the shell, whatever it holds.
inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the built `cueplay` with arguments (already quoted where they need it).
inline CommandResult RunCueplay(const std::string& args) {
    std::string exe = CueplayExecutable();
    CommandResult r;
    FILE* pipe = ::popen((Quote(exe) + " " + args + " 2>&1").c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.output.append(buffer.data(), n);
    int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace cueplay::testing
