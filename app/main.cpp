/*
 * Picks the command named by the first argument and returns its result as the exit status. Help
 * and version are answered here, before the table from Commands() is searched; the same table
 * supplies the command list in the help, so a command added there shows up in both places.
 */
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
    // The name is padded to 8 characters to line up the summaries; a longer name isn't cut but
    // pushes its summary to the right.
    for (const auto& command : cueplay::app::Commands())
        std::printf("  %-8s %s\n", command.name, command.summary);
    std::printf(
        "\n"
        "Options:\n"
        "  -h, --help     show this help\n"
        "  -V, --version  show the version\n"
        "\n"
        "Run 'cueplay <command> --help' for the options of a command.\n"
        "Exit status: 0 success, 1 the command failed, 2 the command line was wrong.\n"
        "\n"
        "Files:\n"
        "  PREFIX/share/cueplay/        the data folder, found from where the program is:\n"
        "                               PREFIX is the folder above the bin/ that holds\n"
        "                               cueplay; play --data DIR names another\n"
        "  PREFIX/share/cueplay/config.txt\n"
        "                               the installation's settings\n"
        "  PREFIX/share/cueplay/skins/  the skins the deployment adds\n"
        "  /etc/cueplay/                where config.txt and skins/ are kept when PREFIX is\n"
        "                               /usr (the Debian package), safe from upgrades; the\n"
        "                               data folder links to them\n"
        "  PREFIX/share/cueplay/examples/\n"
        "                               an example module's content host and a seed for serve\n"
        "  ~/.local/share/cueplay/      downloaded modules and results still to be sent\n"
        "                               ($XDG_DATA_HOME/cueplay; play --state DIR names another)\n"
        "  ~/.config/cueplay/           preferences ($XDG_CONFIG_HOME/cueplay)\n");
}

}  // namespace

int main(int argc, char** argv) {
    // The help is shown as for --help, but the status is the one for a wrong command line, so a
    // script notices the missing command.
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
    // The command receives only what follows its name: "cueplay play --data DIR" passes "--data"
    // and "DIR". With nothing after the name the list is empty.
    for (const auto& command : cueplay::app::Commands()) {
        if (first == command.name)
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "cueplay: unknown command '%s' (see 'cueplay --help')\n", first.c_str());
    return cueplay::app::EXIT_USAGE;
}
