#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Command.h"

namespace {

void PrintHelp() {
    std::printf(
        "cueplay %s - a player for video-based procedural training modules\n"
        "\n"
        "Usage: cueplay <command> [options]\n"
        "\n"
        "Commands:\n",
        CUEPLAY_VERSION);
    for (const auto& command : cueplay::app::Commands())
        std::printf("  %-8s %s\n", command.name, command.summary);
    std::printf(
        "\n"
        "Options:\n"
        "  -h, --help     show this help\n"
        "  -V, --version  show the version\n"
        "\n"
        "Run 'cueplay <command> --help' for the options of a command.\n"
        "Exit status: 0 success, 1 the command failed, 2 the command line was wrong.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintHelp();
        return cueplay::app::EXIT_USAGE;
    }
    std::string first = argv[1];
    if (first == "-h" || first == "--help" || first == "help") {
        PrintHelp();
        return cueplay::app::EXIT_OK;
    }
    if (first == "-V" || first == "--version") {
        std::printf("cueplay %s\n", CUEPLAY_VERSION);
        return cueplay::app::EXIT_OK;
    }
    for (const auto& command : cueplay::app::Commands()) {
        if (first == command.name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "cueplay: unknown command '%s' (see 'cueplay --help')\n", first.c_str());
    return cueplay::app::EXIT_USAGE;
}
