#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "app/Command.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/SdlWindow.h"
#include "platform/storage/DataFolders.h"

namespace cueplay::app {
namespace {

void PrintPlayHelp() {
    std::printf(
        "Usage: cueplay play [options]\n"
        "\n"
        "Runs the player. With a display it opens a window; --headless runs the same frame loop\n"
        "with no window, no audio and nothing drawn.\n"
        "\n"
        "Options:\n"
        "  --headless      run without a window\n"
        "  --frames N      stop after N frames (for scripted runs and smoke tests)\n"
        "  --data DIR      the read-only data folder (config.txt and bundled content)\n"
        "  --config FILE   a config.txt to use instead of the data folder's\n"
        "  --state DIR     the writable data folder (downloaded bundles; default\n"
        "                  $XDG_DATA_HOME/cueplay)\n"
        "  -h, --help      show this help\n");
}

bool ParseCount(const std::string& text, long& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < 0)
        return false;
    out = value;
    return true;
}

// The first scene until the real screens exist: an empty tree the loop can run.
void BuildEntryScene(engine::World& world) {
    world.CreateObject("EntryScene");
}

}  // namespace

int RunPlay(const std::vector<std::string>& args) {
    bool headless = false;
    long frames = -1;
    std::string dataDir;
    std::string configFile;
    std::string stateDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> const std::string* {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay play: %s needs a value\n", name);
                return nullptr;
            }
            return &args[++i];
        };
        if (a == "-h" || a == "--help") {
            PrintPlayHelp();
            return EXIT_OK;
        } else if (a == "--headless") {
            headless = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v)
                return EXIT_USAGE;
            if (!ParseCount(*v, frames)) {
                std::fprintf(stderr, "cueplay play: --frames takes a whole number, not '%s'\n", v->c_str());
                return EXIT_USAGE;
            }
        } else if (a == "--data") {
            const std::string* v = value("--data");
            if (!v)
                return EXIT_USAGE;
            dataDir = *v;
        } else if (a == "--config") {
            const std::string* v = value("--config");
            if (!v)
                return EXIT_USAGE;
            configFile = *v;
        } else if (a == "--state") {
            const std::string* v = value("--state");
            if (!v)
                return EXIT_USAGE;
            stateDir = *v;
        } else {
            std::fprintf(stderr, "cueplay play: unknown option '%s' (see 'cueplay play --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        }
    }

    if (!dataDir.empty())
        storage::DataFolders::SetReadOnlyFolder(dataDir);
    if (!stateDir.empty())
        storage::DataFolders::SetWritableFolder(stateDir);
    engine::World world;
    std::unique_ptr<render::SdlWindow> window;
    if (!headless) {
        window = std::make_unique<render::SdlWindow>();
        std::string error;
        if (!window->Open("cueplay", 854, 520, error)) {
            std::fprintf(stderr,
                         "cueplay play: cannot open a window: %s (use --headless to run without one)\n",
                         error.c_str());
            return EXIT_FAILURE_;
        }
        window->Attach(world);
    }

    world.Scenes().Register("EntryScene", BuildEntryScene);
    world.Scenes().LoadSceneAsync(0);
    engine::Log::Info("cueplay " + std::string(CUEPLAY_VERSION) + " started" +
                      (headless ? " (headless)" : ""));

    // Headless runs pace themselves at 60 frames a second; a window paces itself on vsync.
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        world.Frame();
        if (world.QuitRequested())
            break;
        if (!window) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    return EXIT_OK;
}

}  // namespace cueplay::app
