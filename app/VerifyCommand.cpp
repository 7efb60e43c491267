/*
 * Runs the verify command from its arguments to its exit status. It sets up the folders, the
 * random seed and a world without a window, lets the start screen build the module, lints the
 * download, and then runs frames while an Autopilot plays. The folders, seed, renderer and
 * handlers are shared settings, so they are in place before the scene is loaded. Once the world
 * exists, a failed start does not return early: the reason goes to the pilot, and the run still
 * ends with a report.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "app/Autopilot.h"
#include "app/Command.h"
#include "app/ContentHostRun.h"
#include "app/ModuleLint.h"
#include "app/PlaybackPace.h"
#include "app/WorldRunner.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/Random.h"
#include "platform/ui/UISystem.h"
#include "screens/StartScreenController.h"
#include "screens/scenes/ModuleScene.h"
#include "screens/scenes/PlayerServices.h"

namespace cueplay::app {
namespace {

// Real seconds the start screen may take to download and build the module.
constexpr double START_PATIENCE = 300.0;

// The options and exit statuses are written out by hand here, so a change to RunVerify's arguments
// or return values needs the same change in this text.
void PrintVerifyHelp() {
    std::printf(
        "Usage: cueplay verify --content-host DIR|URL --module NAME [--type T] [--region R]\n"
        "                      [--report FILE] [--seed N] [--verbose]\n"
        "\n"
        "Proves that every question of a module can be answered, on the player itself, with no\n"
        "window and no LMS. An autopilot:\n"
        "  1. downloads the module from the content host and lints it as 'cueplay lint\n"
        "     --content-host' does, its videos included: every video must play, and every cue point\n"
        "     lie within its video;\n"
        "  2. works out, for every question, a right answer and a wrong one from the step's own\n"
        "     document and colour maps, and finds them on the screen as the learner sees it: a\n"
        "     region is clicked at a point inside it and inside the content area where nothing (the\n"
        "     side panel, a button, the toast) lies over it, an item is dropped where its place\n"
        "     shows;\n"
        "  3. plays the module through the real interactive controller, with the pointer, twice: a\n"
        "     training run answering every question wrong first (until it is failed, to see the\n"
        "     answer revealed, or no wrong answer is left), then right; and a test run answering\n"
        "     right. Videos play faster (up to 4 times) where the cue points still stop them as\n"
        "     closely as at their own speed; the rest of the player runs faster with them.\n"
        "Each step is reported as it is done: the cue points reached and how far past each one the\n"
        "video stopped, the question opened, the wrong answers refused, the reveal after the last\n"
        "failure, the right answer accepted, and the time the step took; then the test's score.\n"
        "A step that cannot be answered is an error naming the step, the file and line, and why.\n"
        "\n"
        "Options:\n"
        "  --content-host DIR|URL\n"
        "                 the content host: a folder laid out as assetbundles/ and videos/, or its\n"
        "                 http(s):// address\n"
        "  --module NAME  the module's bundle name (e.g. returnfilter)\n"
        "  --type T       the module's type, when the host has typed bundles\n"
        "  --region R     the module's region, when the host has regional bundles\n"
        "  --report FILE  also write the report as JSON to FILE (for a content repository's CI)\n"
        "  --seed N       start the random draws (shuffled pictures, steps on offer) from N\n"
        "                 (default 1), so a run can be repeated exactly\n"
        "  --verbose      show the player's own log on stderr as it plays\n"
        "  -h, --help     show this help\n"
        "\n"
        "Exit status: 0 every step can be answered and the test scores 100, 1 a step failed (or the\n"
        "module could not be verified), 2 the command line was wrong.\n");
}

// A private writable data folder: the module is downloaded afresh and nothing is left behind.
class ScratchFolder {
  public:
    bool Create() {
        // mkdtemp replaces the X's in the string it is given, so it needs a writable copy, which
        // then holds the real name. The folder is stored only on success, leaving the destructor
        // nothing to remove after a failure.
        std::string pattern = (std::filesystem::temp_directory_path() / "cueplay-verify-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            return false;
        _folder = pattern;
        return true;
    }
    ~ScratchFolder() {
        // The form of remove_all that takes an error code is used so that a failed removal does
        // not throw out of the destructor.
        std::error_code ec;
        if (!_folder.empty())
            std::filesystem::remove_all(_folder, ec);
    }
    const std::filesystem::path& Folder() const { return _folder; }

  private:
    std::filesystem::path _folder;
};

}  // namespace

int RunVerify(const std::vector<std::string>& args) {
    std::string contentHost;
    std::string moduleName;
    std::string moduleType;
    std::string moduleRegion;
    std::string reportFile;
    long seed = 1;
    bool verbose = false;
    // Arguments are read from left to right and the first bad one ends the run, so a later -h is
    // not reached. When an option is repeated, its last value counts.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            PrintVerifyHelp();
            return EXIT_OK;
        }
        if (a == "--verbose") {
            verbose = true;
            continue;
        }
        if (a == "--content-host" || a == "--module" || a == "--type" || a == "--region" || a == "--report" ||
            a == "--seed") {
            if (i + 1 >= args.size()) {
                std::fprintf(stderr, "cueplay verify: %s needs a value\n", a.c_str());
                return EXIT_USAGE;
            }
            // Moves past the value so the loop does not read it as an option: with "--seed 7"
            // first, the next turn starts at index 2. Among the text options, the report file is
            // the one left when no other name matches.
            const std::string& v = args[++i];
            if (a == "--seed") {
                if (!ParseCount(v, seed)) {
                    std::fprintf(stderr, "cueplay verify: --seed takes a whole number, not '%s'\n",
                                 v.c_str());
                    return EXIT_USAGE;
                }
                continue;
            }
            (a == "--content-host" ? contentHost
             : a == "--module"     ? moduleName
             : a == "--type"       ? moduleType
             : a == "--region"     ? moduleRegion
                                   : reportFile) = v;
            continue;
        }
        std::fprintf(stderr, "cueplay verify: unknown option '%s' (see 'cueplay verify --help')\n",
                     a.c_str());
        return EXIT_USAGE;
    }
    // Checked after the loop, so the options may come in any order; an empty value counts as
    // missing.
    if (contentHost.empty() || moduleName.empty()) {
        std::fprintf(
            stderr, "cueplay verify: --content-host and --module are needed (see 'cueplay verify --help')\n");
        return EXIT_USAGE;
    }
    // The name later becomes part of the bundle's path, so it is checked before any folder is
    // made.
    if (std::string problem = loading::ContentLoader::BundleNameProblem(moduleName); !problem.empty()) {
        std::fprintf(stderr, "cueplay verify: --module '%s': %s\n", moduleName.c_str(), problem.c_str());
        return EXIT_USAGE;
    }
    std::string url;
    std::string error;
    ContentHostRun run;
    // The address must be worked out first, as Create takes the url it fills in. Either one may
    // set the error, and both count as a wrong command line.
    if (!ContentHostRun::HostAddress(contentHost, url, error) || !run.Create({}, url, error)) {
        std::fprintf(stderr, "cueplay verify: %s\n", error.c_str());
        return EXIT_USAGE;
    }
    // Declared before the world, so it is destroyed after it: the world is gone by the time its
    // data folder is removed. Every later return removes the folder too.
    ScratchFolder state;
    if (!state.Create()) {
        std::fprintf(stderr, "cueplay verify: cannot make a temporary folder for the download\n");
        return EXIT_FAILURE_;
    }
    // The renderer below is built on these fonts, so a run without them ends here.
    auto fonts = render::FontLibrary::Shared();
    if (!fonts->IsAvailable()) {
        std::fprintf(stderr, "cueplay verify: %s\n", fonts->Error().c_str());
        return EXIT_FAILURE_;
    }

    if (!verbose)
        engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    // Seeded before the world exists, so draws made while the module is built repeat from run to
    // run as well.
    storage::Random::Seed(static_cast<uint64_t>(seed));
    storage::DataFolders::SetReadOnlyFolder(run.Folder());
    // The download lands under this folder, and lint reads the bundle back from it further down.
    storage::DataFolders::SetWritableFolder(state.Folder() / "data");
    storage::DataFolders::SetConfigFolder(state.Folder() / "config");

    engine::World world;
    // A 16:9 screen: the design area is letterboxed, so every point is clicked through the same
    // screen-to-lesson mapping a learner's is.
    world.Screen().width = 1280;
    world.Screen().height = 720;
    ui::UISystem::Get().SetRenderer(std::make_shared<render::HeadlessRenderer>(fonts));
    // Nobody listens to this run, so sound output is turned off before any scene can play media.
    media::MediaBackend::Current().AudioOutput = false;
    screens::RegisterPlayerScenes(world);

    auto* modules = ContentHostRun::AddModuleServices(world, moduleName, moduleType, moduleRegion);
    bool started = false;
    // Empty as long as nothing has failed. The wait below ends when the module starts or a reason
    // arrives, and writes its own message only if time ran out with no reason given.
    std::string failure;
    // Subscribed before the scene is loaded, so the start cannot be missed.
    modules->OnModuleStarted.Subscribe(
        [&](loading::ModuleLoader&, const loading::ModuleLoadArgs&) { started = true; });
    screens::StartScreenController::SetStartFailedHandler(
        [&](const std::string& reason) { failure = reason; });
    world.Scenes().LoadSceneAsync(screens::MODULE_SCENE);
    std::printf("cueplay verify: module '%s' from %s\n", moduleName.c_str(), contentHost.c_str());
    // Shown at once even when the output goes to a file or pipe, since the wait that follows can
    // last minutes.
    std::fflush(stdout);
    // The start screen downloads and builds the module, as it does for a learner.
    if (!WorldRunner::RunUntil(
            world, [&] { return started || !failure.empty(); }, START_PATIENCE) &&
        failure.empty())
        failure = "it was not built within " + std::to_string(static_cast<int>(START_PATIENCE)) + " s";
    // Before the runs, while the start screen waits: the downloaded bundle as lint reads it, videos
    // and cue points included.
    ModuleLint::Result lint;
    // Without a started module there may be no bundle to read, so the result then stays as it was
    // created.
    if (started)
        lint = ModuleLint::Run(
            world,
            storage::DataFolders::Writable(loading::ContentLoader::BundleRelativePath(moduleName)).string(),
            contentHost, moduleName, moduleType, moduleRegion);

    engine::Object* pilotObject = world.CreateObject("Autopilot");
    // The pilot is read again after the last frame, so its object has to outlive changes of scene.
    world.MarkPersistent(pilotObject);
    auto* pilot = pilotObject->AddComponent<Autopilot>();
    pilot->SetOptions({contentHost, moduleName, moduleType, moduleRegion, stdout});
    // Given the outcome either way: a start that failed arrives with its reason.
    pilot->SetStart(started, failure);
    pilot->SetLint(std::move(lint));

    using clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(PlaybackPace::FRAME_SECONDS));
    // A fixed point in time to sleep until, not a length of sleep, so the work of a frame is taken
    // out of its wait. With a 20 ms frame, 5 ms of work leaves 15 ms of sleep.
    auto next = clock::now();
    while (!world.QuitRequested()) {
        world.Frame();
        // Moves on from the last deadline, not from now, so small delays even out over the next
        // frames. With 20 ms frames, being more than 80 ms behind starts the count again from the
        // present.
        next += frame;
        std::this_thread::sleep_until(next);
        // A slow frame is not made up for with a burst of quick ones.
        if (clock::now() > next + frame * 4)
            next = clock::now();
    }
    // Printed before the file is written, so the summary is seen even if the report cannot be
    // saved.
    const VerifyReport report = pilot->Report();
    report.PrintSummary(stdout);
    std::fflush(stdout);
    if (!reportFile.empty()) {
        std::ofstream out(reportFile, std::ios::binary | std::ios::trunc);
        out << report.ToJson().dump(2) << "\n";
        // A file that could not be opened leaves the stream failed, so this one test covers
        // opening as well as writing. It makes the command fail even when the module passed.
        if (!out) {
            std::fprintf(stderr, "cueplay verify: cannot write the report to '%s'\n", reportFile.c_str());
            return EXIT_FAILURE_;
        }
    }
    // Both are needed: the loop ends on any request to quit, and a report without errors proves
    // nothing if the pilot had not finished.
    return report.Passed() && pilot->IsDone() ? EXIT_OK : EXIT_FAILURE_;
}

}  // namespace cueplay::app
