#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "app/Command.h"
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

constexpr double STEP_TIMEOUT_SECONDS = 120.0;

void PrintLmsHelp() {
    std::printf(
        "Usage: cueplay lms check [--config FILE] --user NAME [--verbose]\n"
        "\n"
        "Checks that the Moodle site in the configuration is set up for the player: logs in as NAME\n"
        "(the certificate service first when certs-enabled is true, then the mobile app service),\n"
        "reads the user id, finds the configured course among the user's courses, lists its SCORM\n"
        "activities, and prepares each one as a module start does (its SCO launching index.html, the\n"
        "attempt count, the stored suspend data). Each step is printed with what it found or why it\n"
        "failed. Nothing is written to the site, except results an earlier session of this learner\n"
        "could not deliver, which are sent as the player would.\n"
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

bool ReadPassword(std::string& password) {
    if (const char* fromEnvironment = std::getenv("CUEPLAY_PASSWORD")) {
        password = fromEnvironment;
        return true;
    }
    if (!::isatty(STDIN_FILENO))
        return static_cast<bool>(std::getline(std::cin, password));
    std::fprintf(stderr, "Password: ");
    std::fflush(stderr);
    termios saved{};
    ::tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    bool ok = static_cast<bool>(std::getline(std::cin, password));
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
    return ok;
}

// Runs frames until the routine has finished; false when the time ran out.
bool RunToEnd(engine::World& world, const engine::RoutineHandle& routine) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(STEP_TIMEOUT_SECONDS);
    while (routine.IsRunning()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        world.Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The errors logged while one step ran: what went wrong when the step leaves no failure text.
class ErrorCollector {
  public:
    ErrorCollector() {
        _sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error)
                _last = std::string(text);
        });
    }
    ~ErrorCollector() { engine::Log::RemoveSink(_sink); }
    std::string TakeLast() { return std::exchange(_last, std::string()); }

  private:
    int _sink;
    std::string _last;
};

void PrintFailure(const std::string& text) {
    std::string indented = text;
    for (size_t at = indented.find('\n'); at != std::string::npos; at = indented.find('\n', at + 1))
        indented.insert(at + 1, "         ");
    std::printf("  FAILED %s\n", indented.c_str());
}

int RunCheck(const std::string& configPath, const std::string& username, bool verbose) {
    if (!storage::TextFile::Exists(configPath)) {
        std::fprintf(stderr, "cueplay lms check: no configuration at %s\n", configPath.c_str());
        return EXIT_FAILURE_;
    }
    std::string password;
    if (!ReadPassword(password)) {
        std::fprintf(stderr, "cueplay lms check: no password given\n");
        return EXIT_FAILURE_;
    }

    // The configuration is read the way the player reads it: config.txt in the data folder.
    fs::path folder = fs::absolute(configPath).parent_path();
    fs::path copy;
    if (fs::path(configPath).filename() != core::ConfigFile::FILE_NAME) {
        std::string pattern = (fs::temp_directory_path() / "cueplay-lms-check-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cueplay lms check: cannot make a temporary folder\n");
            return EXIT_FAILURE_;
        }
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
    storage::DataFolders::SetReadOnlyFolder(folder);
    if (!verbose)
        engine::Log::SetConsoleEnabled(false);

    int status = EXIT_OK;
    {
        engine::World world;
        ErrorCollector errors;
        auto* config = world.CreateObject("Config")->AddComponent<core::ConfigFile>();
        auto* communicator = world.CreateObject("Moodle")->AddComponent<MobileMoodleCommunicator>();
        world.Frame();

        std::printf("Configuration %s\n", configPath.c_str());
        if (!config->IsLoaded()) {
            PrintFailure(errors.TakeLast());
            status = EXIT_FAILURE_;
        } else {
            std::printf("  moodle-url: %s\n  course-name: %s\n  certificates: %s\n",
                        config->MoodleURL.c_str(), config->CourseName.c_str(),
                        config->CertsEnabled ? "enabled" : "disabled");
        }

        if (status == EXIT_OK) {
            std::printf("Login as %s\n", username.c_str());
            auto login = communicator->StartRoutine(communicator->LoginRoutine(username, password));
            if (!RunToEnd(world, login)) {
                PrintFailure("no answer from the site in time");
                status = EXIT_FAILURE_;
            } else if (!communicator->IsLoggedIn()) {
                PrintFailure(communicator->ErrorString());
                status = EXIT_FAILURE_;
            } else {
                std::printf("  ok: user id %d, course \"%s\" has id %d\n", communicator->UserId(),
                            communicator->CourseName().c_str(), communicator->CourseId());
                std::printf("SCORM activities in the course: %zu\n", communicator->AvailableModules().size());
                if (communicator->AvailableModules().empty()) {
                    PrintFailure("the course has no SCORM activity, so the player offers no module");
                    status = EXIT_FAILURE_;
                }
            }
        }

        if (status == EXIT_OK) {
            for (const auto& scorm : std::vector(communicator->AvailableModules())) {
                std::printf("Module \"%s\" (SCORM id %d)\n", scorm.name.c_str(), scorm.id);
                errors.TakeLast();
                auto init = communicator->StartRoutine(communicator->InitCourseRoutine(scorm.name));
                if (!RunToEnd(world, init)) {
                    PrintFailure("no answer from the site in time");
                    status = EXIT_FAILURE_;
                } else if (!communicator->CourseInitialized()) {
                    PrintFailure(errors.TakeLast());
                    status = EXIT_FAILURE_;
                } else {
                    std::printf("  ok: SCO id %d, suspend data read\n", communicator->ScoId());
                }
            }
        }
        // Let results an earlier session left finish sending.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (communicator->IsSending() && std::chrono::steady_clock::now() < deadline) {
            world.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    if (!copy.empty()) {
        std::error_code ec;
        fs::remove_all(copy, ec);
    }
    std::printf(status == EXIT_OK ? "All checks passed.\n" : "The site is not set up for the player.\n");
    return status;
}

}  // namespace

int RunLms(const std::vector<std::string>& args) {
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        PrintLmsHelp();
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
            std::fprintf(stderr, "cueplay lms check: unexpected argument '%s' (see 'cueplay lms --help')\n",
                         arg.c_str());
            return EXIT_USAGE;
        }
    }
    if (username.empty()) {
        std::fprintf(stderr, "cueplay lms check: --user NAME is required\n");
        return EXIT_USAGE;
    }
    if (configPath.empty())
        configPath = (storage::DataFolders::ReadOnlyFolder() / core::ConfigFile::FILE_NAME).string();
    return RunCheck(configPath, username, verbose);
}

}  // namespace cueplay::app
