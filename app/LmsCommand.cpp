/*
 * Carries out `cueplay lms check`, from its arguments to the verdict. RunLms settles the options
 * and hands over to RunCheck, which points the data folder at the configuration, builds a world
 * with the player's configuration, content and Moodle components, and leads LmsCheck through its
 * steps. Each step is tried only if the earlier ones make it possible: the content host needs
 * loaded settings, the login a site, a course and a password, the modules a login. The verdict is
 * printed after the world is gone.
 */
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/Command.h"
#include "app/LmsCheck.h"
#include "content/loading/ContentLoader.h"
#include "core/ConfigFile.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/TextFile.h"

namespace cueplay::app {
namespace {

namespace fs = std::filesystem;
using lms::MobileMoodleCommunicator;

void PrintLmsHelp() {
    std::printf(
        "Usage: cueplay lms check [--config FILE] --user NAME [--verbose]\n"
        "\n"
        "Checks that an installation is set up for the player, step by step, printing what each step\n"
        "read and, when it fails, what exactly went wrong and what to do:\n"
        "  - the configuration: every setting as the player reads it, and the mistakes the player\n"
        "    would only log (unknown or misspelt keys, switches that are neither true nor false,\n"
        "    missing settings, addresses without https:// or http://);\n"
        "  - the content host (content-host-url): its catalogue answers;\n"
        "  - the Moodle site (moodle-url): logs in as NAME (the certificate service first when\n"
        "    certs-enabled is true, then the mobile app service), reads the user id and finds the\n"
        "    configured course among NAME's courses (telling a wrong course name from a course NAME\n"
        "    is not enrolled in);\n"
        "  - each SCORM activity of the course: prepared as a module start does (its SCO launching\n"
        "    index.html, the attempt count, the stored suspend data), offered by the catalogue, and\n"
        "    its bundle present on the content host.\n"
        "Failures name the address reached, the HTTP status or Moodle's error code. The last line\n"
        "says whose the first fault is: the configuration, the network, the login, the enrolment,\n"
        "the site or the content host.\n"
        "\n"
        "Nothing is written to the site, except results an earlier session of this learner could not\n"
        "deliver, which are sent as the player would.\n"
        "\n"
        "The password is read from the terminal without echo, or from the environment variable\n"
        "CUEPLAY_PASSWORD (or one line of standard input when that is not a terminal). It and the\n"
        "site's tokens are never printed.\n"
        "\n"
        "Options:\n"
        "  --config FILE  the configuration to check (default: config.txt in the data folder)\n"
        "  --user NAME    the Moodle user name to log in as (required)\n"
        "  --verbose      also show the player's log\n"
        "  -h, --help     show this help\n"
        "\n"
        "Exit status: 0 when every step succeeded, 1 when one failed, 2 for a wrong command line.\n");
}

// The environment comes first, then a line of piped input, then a prompt. False means the input
// ended before a line could be read; an empty line or an empty variable still counts as a password
// given.
bool ReadPassword(std::string& password) {
    if (const char* fromEnvironment = std::getenv("CUEPLAY_PASSWORD")) {
        password = fromEnvironment;
        return true;
    }
    if (!::isatty(STDIN_FILENO))
        return static_cast<bool>(std::getline(std::cin, password));
    // The prompt goes to standard error, so that redirected output holds just the report.
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    // Only the echo is turned off, so the terminal still edits the line and delivers it on Enter.
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    // The result is held back until the saved terminal settings are restored, so the echo returns
    // even when reading fails.
    bool ok = static_cast<bool>(std::getline(std::cin, password));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The Enter key was not echoed either, so the cursor has to be moved to a new line here.
    std::fprintf(stderr, "\n");
    return ok;
}

int RunCheck(const std::string& configPath, const std::string& username, bool verbose) {
    // Read before anything is set up, so a missing file ends the command early; the text is later
    // handed to the check for mistakes.
    storage::ReadResult file = storage::TextFile::ReadText(configPath);
    if (!file.Ok()) {
        std::fprintf(stderr, "cueplay lms check: %s\n",
                     file.Status == storage::ReadResult::Outcome::NotFound
                         ? ("no configuration at " + configPath).c_str()
                         : ("cannot read " + configPath + ": " + file.Error).c_str());
        return EXIT_FAILURE_;
    }

    // The configuration is read the way the player reads it: config.txt in the data folder.
    fs::path folder = fs::absolute(configPath).parent_path();
    // Stays empty when no copy is needed, which the clean-up at the end uses as its sign.
    fs::path copy;
    // A file `site/test.txt` is copied under the expected name into a fresh temporary folder,
    // which then serves as the data folder. A file that already has that name is used where it
    // lies.
    if (fs::path(configPath).filename() != core::ConfigFile::FILE_NAME) {
        std::string pattern = (fs::temp_directory_path() / "cueplay-lms-check-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cueplay lms check: cannot make a temporary folder\n");
            return EXIT_FAILURE_;
        }
        // mkdtemp has replaced the X characters in place, so `pattern` now holds the name of the
        // real folder.
        copy = pattern;
        std::error_code ec;
        fs::copy_file(configPath, copy / core::ConfigFile::FILE_NAME, fs::copy_options::overwrite_existing,
                      ec);
        if (ec) {
            fs::remove_all(copy);
            std::fprintf(stderr, "cueplay lms check: cannot read %s: %s\n", configPath.c_str(),
                         ec.message().c_str());
            return EXIT_FAILURE_;
        }
        folder = copy;
    }
    // Has to happen before the world is made, because its components look for the configuration in
    // this folder.
    storage::DataFolders::SetReadOnlyFolder(folder);
    if (!verbose)
        engine::Log::SetConsoleEnabled(false);

    // These two live outside the block to carry the outcome past the end of the world and the
    // check.
    Fault fault = Fault::None;
    bool noPassword = false;
    {
        engine::World world;
        auto* config = world.CreateObject("Config")->AddComponent<core::ConfigFile>();
        auto* content = world.CreateObject("Content")->AddComponent<loading::ContentLoader>();
        auto* communicator = world.CreateObject("Moodle")->AddComponent<MobileMoodleCommunicator>();
        // One frame lets the components start, so the settings have been read by the time the
        // check asks for them.
        world.Frame();

        LmsCheck check(world, *config, *content, *communicator, configPath);
        bool canLogIn = check.Configuration(file.Text);
        // Tried even when no login is possible, so that one run reports faults of both kinds.
        if (config->IsLoaded())
            check.ContentHost();
        std::string password;
        // The password is asked for only once a login can be tried.
        if (!canLogIn) {
            std::printf("Login as %s\n  not tried: the configuration names no site and course to log in to\n",
                        username.c_str());
        } else if (!ReadPassword(password)) {
            std::fprintf(stderr, "cueplay lms check: no password given\n");
            // A flag and not a return, so that the temporary folder is still removed below.
            noPassword = true;
        } else if (check.Login(username, password)) {
            check.Modules();
        }
        // Runs whatever became of the login, while the world still exists to drive the sending.
        check.FinishSending();
        fault = check.FirstFault();
    }
    if (!copy.empty()) {
        std::error_code ec;
        // With the error code passed in, a folder that cannot be removed neither throws nor
        // changes the exit status.
        fs::remove_all(copy, ec);
    }
    if (noPassword)
        return EXIT_FAILURE_;
    std::printf("%s\n", LmsDiagnosis::Verdict(fault).c_str());
    return fault == Fault::None ? EXIT_OK : EXIT_FAILURE_;
}

}  // namespace

int RunLms(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        PrintLmsHelp();
        // Help that was asked for is a success; the same text shown for a bare `cueplay lms` is a
        // usage error.
        return args.empty() ? EXIT_USAGE : EXIT_OK;
    }
    if (args[0] != "check") {
        std::fprintf(stderr, "cueplay lms: unknown action '%s' (see 'cueplay lms --help')\n",
                     args[0].c_str());
        return EXIT_USAGE;
    }
    std::string configPath, username;
    bool verbose = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            PrintLmsHelp();
            return EXIT_OK;
        } else if ((arg == "--config" || arg == "--user") && i + 1 < args.size()) {
            (arg == "--config" ? configPath : username) = args[++i];
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            // A --config or --user at the very end also lands here, as it has no value to take.
            std::fprintf(stderr, "cueplay lms check: unexpected argument '%s' (see 'cueplay lms --help')\n",
                         arg.c_str());
            return EXIT_USAGE;
        }
    }
    if (username.empty()) {
        std::fprintf(stderr, "cueplay lms check: --user NAME is required\n");
        return EXIT_USAGE;
    }
    // The default has to be worked out here, before RunCheck changes the folder it is taken from.
    if (configPath.empty())
        configPath = (storage::DataFolders::ReadOnlyFolder() / core::ConfigFile::FILE_NAME).string();
    return RunCheck(configPath, username, verbose);
}

}  // namespace cueplay::app
