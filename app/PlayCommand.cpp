/*
 * Parses the play options, builds the world, renderer and services they call for, loads a scene
 * and runs the frame loop until the frame count is reached or a quit is requested. Order matters:
 * the data folders and the video driver are set before the things that use them are built, and the
 * event handlers are subscribed before the scene load is asked for. Checks on scene names wait
 * until the scenes are registered. After the loop the exit status is judged in turn by the
 * module's start, the scripted learner and the screenshot.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/Command.h"
#include "app/ContentHostRun.h"
#include "app/ObjectLister.h"
#include "app/ScriptedLearner.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/SdlRenderer.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/Random.h"
#include "platform/ui/UISystem.h"
#include "screens/StartScreenController.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/ModuleScene.h"
#include "screens/scenes/PlayerServices.h"
#include "screens/scenes/VideoPreviewScene.h"

namespace cueplay::app {
namespace {

// The text repeats values that RunPlay holds, such as the 854x520 default and the rate limits of
// 0.25 and 16, so a change there has to be made here too.
void PrintPlayHelp() {
    std::printf(
        "Usage: cueplay play [options]\n"
        "\n"
        "Runs the player. With a display it opens a window; --headless runs the same frame loop\n"
        "with no window, no audio and nothing drawn. It starts at the entry screen: the learner logs\n"
        "in to the Moodle site that config.txt names (moodle-url, course-name), picks a module of the\n"
        "course from the content host's catalogue (content-host-url), downloads it and plays it.\n"
        "With --content-host and --module it opens one module at its start screen instead, with no\n"
        "LMS at all.\n"
        "\n"
        "Options:\n"
        "  --headless      run without a window\n"
        "  --frames N      stop after N frames (for scripted runs and smoke tests)\n"
        "  --data DIR      the read-only data folder (config.txt, skins/ and bundled content)\n"
        "  --config FILE   a config.txt to use instead of the data folder's\n"
        "  --state DIR     the writable data folder (downloaded bundles; default\n"
        "                  $XDG_DATA_HOME/cueplay)\n"
        "  --size WxH      the window's size in pixels (default 854x520)\n"
        "  --fullscreen    cover the whole screen (a kiosk); the design area is letterboxed\n"
        "  --skin NAME     the skin skins/NAME.bundle of the data folder (default: 'default');\n"
        "                  one that cannot be used gives the built-in look and a logged reason\n"
        "  --scene NAME    open the named scene instead of the first (development: ActivityScene)\n"
        "  --preview-video FILE\n"
        "                  with --scene ActivityScene: a sample question over FILE, to look at the\n"
        "                  layout; with --scene VideoPreviewScene: FILE on the built-in video\n"
        "                  player with its own controls\n"
        "  --preview-paused\n"
        "                  with --scene ActivityScene: FILE held on its first frame instead of\n"
        "                  looping\n"
        "  --content-host DIR|URL\n"
        "                  open a module straight from a content host (a folder laid out as\n"
        "                  assetbundles/ and videos/, or its http(s):// address), without an LMS;\n"
        "                  needs --module\n"
        "  --module NAME   the bundle name of the module to open (e.g. returnfilter); one the\n"
        "                  host's catalogue does not offer ends the run with status 1 and the\n"
        "                  list of the modules it does offer\n"
        "  --type T        the module's type, when the host has typed bundles\n"
        "  --region R      the module's region, when the host has regional bundles\n"
        "  --rate R        run everything R times faster (0.25 to 16): the program's clock and\n"
        "                  every video, so an unattended run does not wait on videos in real\n"
        "                  time; a script's waits are in this clock, cue points in video time\n"
        "  --seed N        start the random draws (shuffled pictures, steps on offer) from N, so\n"
        "                  a run can be repeated exactly\n"
        "  --script FILE   a scripted learner: waits for what it expects on screen, then clicks,\n"
        "                  drags and holds through the input queue (see app/ScriptedLearner.h);\n"
        "                  the run ends at its 'quit' and fails if a wait times out. A script\n"
        "                  that clicks colours of the picture or takes screenshots is drawn, with\n"
        "                  SDL's software renderer and, with no display, without a window\n"
        "  --list-objects  print what a script can act on whenever it changes: the buttons a\n"
        "                  'click NAME' presses, the texts 'wait-for-text' finds, and whether the\n"
        "                  lesson's picture is up for 'click-color' (use it with --script to see\n"
        "                  each screen of a run, or at a window to explore)\n"
        "  --screenshot FILE\n"
        "                  write the last frame (of --frames N, default 1) to FILE as PNG; drawn\n"
        "                  with SDL's software renderer, and without a window when there is no\n"
        "                  display\n"
        "  -h, --help      show this help\n");
}

// Splits at the first lower-case x and accepts 1 to 16384 on each side: 1280x720 gives w = 1280
// and h = 720, while 0x720 and a bare 1280 are refused. w and h are written only on success, so a
// refused text leaves the caller's values as they were.
bool ParseSize(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    long lw = 0;
    long lh = 0;
    // The limits are tested while the numbers are still long, so the casts to int below cannot
    // lose anything.
    if (!ParseCount(text.substr(0, x), lw) || !ParseCount(text.substr(x + 1), lh) || lw < 1 || lh < 1 ||
        lw > 16384 || lh > 16384)
        return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

// Gives EXIT_USAGE when the arguments, or what they name, cannot be used, and EXIT_FAILURE_ when
// the run could not be set up or did not achieve what was asked of it.
int RunPlay(const std::vector<std::string>& args) {
    bool headless = false;
    bool fullscreen = false;
    // A negative count means no limit. The screenshot default, the resting rule and the loop
    // condition all rely on this.
    long frames = -1;
    // Negative means that no seed was given, which keeps 0 usable as a seed.
    long seed = -1;
    std::string dataDir;
    std::string configFile;
    std::string stateDir;
    std::string screenshot;
    std::string sceneName;
    std::string skinName;
    std::string previewVideo;
    bool previewPaused = false;
    std::string contentHost;
    std::string moduleName;
    std::string moduleType;
    std::string moduleRegion;
    std::string scriptFile;
    bool listObjects = false;
    double rate = 1.0;
    int width = 854;
    int height = 520;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Returns the argument after the option and moves i onto it, so the loop does not read the
        // value as an option. With nothing left it prints the complaint and returns null, and the
        // branches answer that with EXIT_USAGE.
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
        } else if (a == "--fullscreen") {
            fullscreen = true;
        } else if (a == "--list-objects") {
            listObjects = true;
        } else if (a == "--preview-paused") {
            previewPaused = true;
        } else if (a == "--frames") {
            const std::string* v = value("--frames");
            if (!v)
                return EXIT_USAGE;
            if (!ParseCount(*v, frames)) {
                std::fprintf(stderr, "cueplay play: --frames takes a whole number, not '%s'\n", v->c_str());
                return EXIT_USAGE;
            }
        } else if (a == "--rate") {
            const std::string* v = value("--rate");
            if (!v)
                return EXIT_USAGE;
            char* end = nullptr;
            rate = std::strtod(v->c_str(), &end);
            // end still at the start means that no number was read, and a character left at end
            // means trailing text, so "2x" is refused. The range is a negated test so that nan,
            // which strtod accepts, is refused too: comparisons of order with nan are false.
            if (end == v->c_str() || *end != '\0' || !(rate >= 0.25 && rate <= 16.0)) {
                std::fprintf(stderr, "cueplay play: --rate takes a number from 0.25 to 16, not '%s'\n",
                             v->c_str());
                return EXIT_USAGE;
            }
        } else if (a == "--seed") {
            const std::string* v = value("--seed");
            if (!v)
                return EXIT_USAGE;
            if (!ParseCount(*v, seed)) {
                std::fprintf(stderr, "cueplay play: --seed takes a whole number, not '%s'\n", v->c_str());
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
        } else if (a == "--screenshot") {
            const std::string* v = value("--screenshot");
            if (!v)
                return EXIT_USAGE;
            screenshot = *v;
        } else if (a == "--skin") {
            const std::string* v = value("--skin");
            if (!v)
                return EXIT_USAGE;
            skinName = *v;
        } else if (a == "--scene") {
            const std::string* v = value("--scene");
            if (!v)
                return EXIT_USAGE;
            sceneName = *v;
        } else if (a == "--preview-video") {
            const std::string* v = value("--preview-video");
            if (!v)
                return EXIT_USAGE;
            previewVideo = *v;
        } else if (a == "--content-host" || a == "--module" || a == "--type" || a == "--region" ||
                   a == "--script") {
            const std::string* v = value(a.c_str());
            if (!v)
                return EXIT_USAGE;
            // The reference picks the variable that belongs to the option, so five options share
            // one fetch and one null check. An option added to the condition above needs its own
            // arm here, or its value ends up in scriptFile.
            std::string& target = a == "--content-host" ? contentHost
                                  : a == "--module"     ? moduleName
                                  : a == "--type"       ? moduleType
                                  : a == "--region"     ? moduleRegion
                                                        : scriptFile;
            target = *v;
        } else if (a == "--size") {
            const std::string* v = value("--size");
            if (!v)
                return EXIT_USAGE;
            if (!ParseSize(*v, width, height)) {
                std::fprintf(stderr, "cueplay play: --size takes WIDTHxHEIGHT in pixels, not '%s'\n",
                             v->c_str());
                return EXIT_USAGE;
            }
        } else {
            std::fprintf(stderr, "cueplay play: unknown option '%s' (see 'cueplay play --help')\n",
                         a.c_str());
            return EXIT_USAGE;
        }
    }

    // Pairs of options are checked after the loop, because they may be given in either order.
    if (headless && !screenshot.empty()) {
        std::fprintf(stderr, "cueplay play: --screenshot needs drawing; leave out --headless\n");
        return EXIT_USAGE;
    }
    if (headless && fullscreen) {
        std::fprintf(stderr, "cueplay play: --fullscreen needs a window; leave out --headless\n");
        return EXIT_USAGE;
    }
    // A screenshot without --frames takes the first frame and ends the run. As the default is
    // filled in first, the check for zero below catches only a zero that was asked for.
    if (!screenshot.empty() && frames < 0)
        frames = 1;
    if (frames == 0 && !screenshot.empty()) {
        std::fprintf(stderr, "cueplay play: --screenshot needs at least one frame\n");
        return EXIT_USAGE;
    }

    // Seeded before the world, the services and the scenes exist, so the draws they make follow
    // from this seed.
    if (seed >= 0)
        storage::Random::Seed(static_cast<uint64_t>(seed));

    // The two sides differ exactly when one option is given without the other; both or neither
    // pass.
    if (contentHost.empty() != moduleName.empty()) {
        std::fprintf(stderr, "cueplay play: --content-host and --module go together\n");
        return EXIT_USAGE;
    }
    if (!moduleName.empty()) {
        // An empty answer means that the name can be used.
        std::string problem = loading::ContentLoader::BundleNameProblem(moduleName);
        if (!problem.empty()) {
            std::fprintf(stderr, "cueplay play: --module '%s': %s\n", moduleName.c_str(), problem.c_str());
            return EXIT_USAGE;
        }
    }
    // Stays empty without --script. NeedsPixels is asked about it further down in either case.
    std::vector<ScriptedLearner::Step> script;
    if (!scriptFile.empty()) {
        std::FILE* in = std::fopen(scriptFile.c_str(), "rb");
        if (!in) {
            std::fprintf(stderr, "cueplay play: cannot read the script '%s'\n", scriptFile.c_str());
            return EXIT_USAGE;
        }
        std::string text;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            text.append(buffer, n);
        std::fclose(in);
        std::string error;
        // Parsed before any window opens, so a mistake in the script ends the run at once.
        if (!ScriptedLearner::Parse(text, script, error)) {
            std::fprintf(stderr, "cueplay play: %s:%s\n", scriptFile.c_str(), error.c_str());
            return EXIT_USAGE;
        }
    }
    // The skins stay those of the data folder given (or installed), also when a run from a content
    // host reads its configuration from a private folder.
    std::filesystem::path skinsFolder =
        dataDir.empty() ? storage::DataFolders::SkinsFolder() : std::filesystem::path(dataDir) / "skins";
    // Declared outside the block below because the folder it makes serves as the data folder for
    // the whole run. Standing before the world, it is also destroyed after it.
    ContentHostRun runConfig;
    if (!contentHost.empty()) {
        std::string url;
        std::string error;
        // The order of the two calls matters: HostAddress fills url, which Create then needs.
        // Whichever fails leaves its reason in error.
        if (!ContentHostRun::HostAddress(contentHost, url, error) ||
            !runConfig.Create(configFile, url, error)) {
            std::fprintf(stderr, "cueplay play: %s\n", error.c_str());
            return EXIT_USAGE;
        }
        // Replaces a folder given with --data, which is why skinsFolder had to be worked out
        // before this point.
        dataDir = runConfig.Folder().string();
    }

    // Either kind of renderer is built with these fonts, so a run without them stops here,
    // headless or not.
    auto fonts = render::FontLibrary::Shared();
    if (!fonts->IsAvailable()) {
        std::fprintf(stderr, "cueplay play: %s\n", fonts->Error().c_str());
        return EXIT_FAILURE_;
    }
    // With no display a screenshot is drawn without one: the software renderer needs no GPU, so
    // SDL's dummy video driver serves (SDL_VIDEODRIVER=offscreen works too, but brings up EGL).
    auto unset = [](const char* name) {
        // A variable that is set but empty counts as unset.
        const char* v = std::getenv(name);
        return !v || !*v;
    };
    bool drawsForScript = ScriptedLearner::NeedsPixels(script);
    // Cannot stand with the other --headless checks above, because it needs the parsed script.
    if (headless && drawsForScript) {
        std::fprintf(stderr,
                     "cueplay play: %s looks at the drawn picture (click-color, screenshot); leave out "
                     "--headless\n",
                     scriptFile.c_str());
        return EXIT_USAGE;
    }
    bool software = !screenshot.empty() || drawsForScript;
    // Drawn with no display there is nobody at the machine to listen either.
    bool offScreen = software && unset("DISPLAY") && unset("WAYLAND_DISPLAY");
    // The final 0 keeps a value already in the environment, so a driver chosen by the user wins.
    // This has to come before the renderer is created, as SDL reads the variable when its video
    // starts.
    if (offScreen)
        setenv("SDL_VIDEODRIVER", "dummy", 0);

    // Both folders are set only when given, so without the options the defaults of DataFolders
    // stay in force.
    if (!dataDir.empty())
        storage::DataFolders::SetReadOnlyFolder(dataDir);
    if (!stateDir.empty())
        storage::DataFolders::SetWritableFolder(stateDir);
    // Declared before the lister and the learner, which are both given it, so it is destroyed
    // after them.
    engine::World world;
    // Videos follow the world's clock (MpvMediaPlayer), so one scale speeds up the whole run.
    world.TimeData().timeScale = static_cast<float>(rate);
    std::shared_ptr<render::Renderer> renderer;
    bool vsynced = false;
    if (headless) {
        // There is no window to take a size from, so the world is told the requested one directly.
        renderer = std::make_shared<render::HeadlessRenderer>(fonts);
        world.Screen().width = width;
        world.Screen().height = height;
    } else {
        render::SdlRendererOptions options;
        options.width = width;
        options.height = height;
        // The software renderer gives the same pixels everywhere, for pictures and colour clicks.
        options.software = software;
        options.fullscreen = fullscreen;
        std::string error;
        auto sdl = render::SdlRenderer::Create(options, error, fonts);
        if (!sdl) {
            std::fprintf(stderr,
                         "cueplay play: cannot open a window: %s (use --headless to run without one)\n",
                         error.c_str());
            return EXIT_FAILURE_;
        }
        // Asked before the move below, after which sdl no longer points at the renderer. The frame
        // loop uses the answer to decide who does the waiting.
        vsynced = sdl->IsVsynced();
        renderer = std::move(sdl);
    }
    ui::UISystem::Get().SetRenderer(renderer);
    // Headless and off-screen runs play videos with no audio device; frames are still decoded.
    media::MediaBackend::Current().AudioOutput = !headless && !offScreen;

    // Has to come before the check of sceneName further down, which accepts registered names only.
    screens::RegisterPlayerScenes(world);
    // A run against an LMS logs in through the mobile communicator; a run from a content host
    // alone has none.
    engine::Object* services = screens::AddPlayerServices(world, moduleName.empty(), skinName, skinsFolder);
    // Whether a module named on the command line was built, and else why its start failed last.
    bool moduleStarted = false;
    std::string startFailure;
    if (!moduleName.empty()) {
        // The module is started by the start screen from the content host's catalogue.
        auto* modules = services->GetComponent<loading::ModuleLoader>();
        // A start that works clears the reason left by an earlier attempt, so a learner who
        // retried with success does not end with a failed status.
        modules->OnModuleStarted.Subscribe([&](loading::ModuleLoader&, const loading::ModuleLoadArgs&) {
            moduleStarted = true;
            startFailure.clear();
        });
        // Handed over before the scene is loaded, so the module's name is in place when the start
        // screen comes up.
        screens::StartScreenController::SetSuppliedModuleName(moduleName, moduleType, moduleRegion);
        // A learner at a window sees the reason with a retry button; a run nobody watches (no
        // window, or a scripted learner) cannot retry, so it ends there.
        bool watched = !headless && scriptFile.empty();
        // Keeps the latest reason for the message after the loop. watched is captured by value
        // because it belongs to this block and is gone when the handler runs; the other captures
        // refer to variables that last as long as RunPlay.
        screens::StartScreenController::SetStartFailedHandler([&, watched](const std::string& reason) {
            startFailure = reason;
            if (!watched)
                world.RequestQuit();
        });
        // A scene named with --scene is kept, even when a module is given.
        if (sceneName.empty())
            sceneName = screens::MODULE_SCENE;
    }
    // Nothing below calls the lister, so it does its work through the world it was given; the
    // pointer only keeps it alive during the loop.
    std::unique_ptr<ObjectLister> lister;
    if (listObjects)
        lister = std::make_unique<ObjectLister>(world);
    std::unique_ptr<ScriptedLearner> learner;
    if (!scriptFile.empty()) {
        // The script is moved away here and must not be read afterwards. What was needed from it,
        // drawsForScript, was taken earlier.
        learner = std::make_unique<ScriptedLearner>(world, std::move(script));
        learner->SetSourceName(scriptFile);
    }
    // A headless learner gets neither a screenshot taker nor a renderer, as a headless script that
    // needs pixels was already refused.
    if (learner && !headless) {
        learner->SetScreenshotTaker([renderer](const std::string& file) {
            engine::Log::Info("Screenshot requested: " + file);
            renderer->RequestScreenshot(file);
        });
        // This is a plain pointer, unlike the shared one captured above. It stays valid because
        // renderer is declared before learner and so outlives it.
        learner->SetRenderer(renderer.get());
    }
    // These checks wait until here because the scenes are registered only now and --module may
    // have filled in sceneName.
    if (!sceneName.empty() && !world.Scenes().IsRegistered(sceneName)) {
        std::fprintf(stderr, "cueplay play: no scene named '%s'\n", sceneName.c_str());
        return EXIT_USAGE;
    }
    // An empty sceneName, the normal start at the entry screen, fails this test too.
    if (previewPaused && sceneName != screens::ACTIVITY_SCENE) {
        std::fprintf(stderr, "cueplay play: --preview-paused needs --scene %s and --preview-video\n",
                     screens::ACTIVITY_SCENE);
        return EXIT_USAGE;
    }
    if (previewPaused && previewVideo.empty()) {
        std::fprintf(stderr, "cueplay play: --preview-paused needs --preview-video\n");
        return EXIT_USAGE;
    }
    if (!previewVideo.empty() && sceneName != screens::ACTIVITY_SCENE &&
        sceneName != screens::VIDEO_PREVIEW_SCENE) {
        std::fprintf(stderr, "cueplay play: --preview-video needs --scene %s or --scene %s\n",
                     screens::ACTIVITY_SCENE, screens::VIDEO_PREVIEW_SCENE);
        return EXIT_USAGE;
    }
    if (headless)
        media::MediaBackend::Current().AudioOutput = false;
    // Subscribed before the load is asked for, so the event cannot be missed. The handler compares
    // the name again because a run may go on to load other scenes, and the preview belongs to this
    // one alone. The path and the flag are captured by value, so the handler holds its own copies.
    if (sceneName == screens::ACTIVITY_SCENE) {
        world.Scenes().OnSceneLoaded.Subscribe([previewVideo, previewPaused](const std::string& name) {
            if (name == screens::ACTIVITY_SCENE && !previewVideo.empty())
                screens::ShowActivityScenePreview(std::filesystem::absolute(previewVideo).string(),
                                                  !previewPaused);
        });
    }
    if (sceneName == screens::VIDEO_PREVIEW_SCENE) {
        world.Scenes().OnSceneLoaded.Subscribe([previewVideo](const std::string& name) {
            if (name == screens::VIDEO_PREVIEW_SCENE && !previewVideo.empty())
                screens::ShowVideoPreview(std::filesystem::absolute(previewVideo).string());
        });
    }
    // Without a name the scene at index 0 is loaded, the one that --scene's help calls the first.
    if (sceneName.empty())
        world.Scenes().LoadSceneAsync(0);
    else
        world.Scenes().LoadSceneAsync(sceneName);
    engine::Log::Info("cueplay " + std::string(CUEPLAY_VERSION) + " started" +
                      (headless ? " (headless)" : ""));

    // A window that showed a frame waited for the display's refresh; every other frame (no vsync,
    // or nothing changed so nothing was shown) paces itself at 60 frames a second. Once the screen
    // has been still for half a second (a question waiting over a paused video) the loop rests
    // until the learner does something, looking again ten times a second for timers and videos;
    // a run of counted frames or a scripted learner keeps the steady pace it is timed by.
    using clock = std::chrono::steady_clock;
    // At 16,667 microseconds a frame, 30 frames make the half second named above.
    constexpr int STILL_FRAMES_BEFORE_REST = 30;
    constexpr double REST_SECONDS = 0.1;
    const bool mayRest = frames < 0 && !learner;
    int stillFrames = 0;
    auto next = clock::now();
    // A negative count keeps the condition true, so a quit request is what ends the loop; a count
    // of 3 runs frames 0, 1 and 2.
    for (long frame = 0; frames < 0 || frame < frames; ++frame) {
        // Asked for before the frame runs, so that this frame is the one captured: with --frames 5
        // the request comes at frame 4. A quit before then means it is not made, which the check
        // after the loop reports.
        if (!screenshot.empty() && frame == frames - 1)
            renderer->RequestScreenshot(screenshot);
        // Taken before the frame, so a changed count afterwards tells that this very frame reached
        // the screen.
        uint64_t shown = renderer->FramesShown();
        world.Frame();
        // Tested straight after the frame, so a quit is not held up by the waiting below.
        if (world.QuitRequested())
            break;
        const bool showed = renderer->FramesShown() != shown;
        stillFrames = showed ? 0 : stillFrames + 1;
        // The deadline restarts from now because the display did the waiting. Left at its old
        // value, it would lie in the past when frames stop being shown, and sleep_until would
        // return at once for a burst of frames.
        if (vsynced && showed) {
            next = clock::now();
            continue;
        }
        // stillFrames goes on growing while the loop rests, so each further still frame rests
        // again. The first frame that shows something sets it to 0, and the loop is back at its
        // steady pace for at least 30 frames.
        if (mayRest && stillFrames >= STILL_FRAMES_BEFORE_REST) {
            renderer->WaitForInput(REST_SECONDS);
            next = clock::now();
            continue;
        }
        // The deadline moves on by a fixed step and not from the present time, so the work of a
        // frame is taken out of its wait: after a frame of 5 ms the loop sleeps about 11.7 ms.
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    // Both conditions are needed. A run that ended before any start failed has no reason to
    // report, and a module that did start is not counted as failed because of a later attempt.
    // This comes before the learner's check, so the cause is named and not a wait that timed out
    // because of it.
    if (!moduleStarted && !startFailure.empty()) {
        std::fprintf(stderr, "cueplay play: module '%s' could not be started: %s\n", moduleName.c_str(),
                     startFailure.c_str());
        return EXIT_FAILURE_;
    }
    if (learner && learner->Failed()) {
        std::fprintf(stderr, "cueplay play: %s\n", learner->Error().c_str());
        return EXIT_FAILURE_;
    }
    if (!screenshot.empty()) {
        // Not done means that a quit ended the loop before the requested frame was captured.
        if (!renderer->ScreenshotDone()) {
            std::fprintf(stderr, "cueplay play: the window closed before the screenshot was taken\n");
            return EXIT_FAILURE_;
        }
        // A screenshot can be done and still have failed, so its error is asked for separately.
        if (!renderer->ScreenshotError().empty()) {
            std::fprintf(stderr, "cueplay play: %s\n", renderer->ScreenshotError().c_str());
            return EXIT_FAILURE_;
        }
        engine::Log::Info("Screenshot written to " + screenshot);
    }
    return EXIT_OK;
}

}  // namespace cueplay::app
