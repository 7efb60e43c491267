#pragma once

#include <string>
#include <vector>

namespace cueplay::app {

// Exit statuses shared by every subcommand.
enum ExitCode : int {
    EXIT_OK = 0,
    EXIT_FAILURE_ = 1,  // the command ran and failed (a missing file, a problem found, no window)
    EXIT_USAGE = 2,     // the command line was wrong
};

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const std::vector<std::string>& args);  // args after the command name
};

// A whole number of 0 or more, the whole of `text`.
bool ParseCount(const std::string& text, long& out);

// Every subcommand, in the order --help lists them.
const std::vector<Command>& Commands();

int RunPlay(const std::vector<std::string>& args);
int RunPack(const std::vector<std::string>& args);
int RunCatalog(const std::vector<std::string>& args);
int RunLint(const std::vector<std::string>& args);
int RunServe(const std::vector<std::string>& args);
int RunLms(const std::vector<std::string>& args);
int RunVerify(const std::vector<std::string>& args);
int RunScorm(const std::vector<std::string>& args);

}  // namespace cueplay::app
