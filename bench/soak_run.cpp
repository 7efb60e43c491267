// A soak run of the whole player, headless, on libmpv and the example module: module starts (the
// module loader builds the module from its bundle), each followed by a training run in which the
// activities are switched the way the activity menu switches them, every switch closing one video
// and opening the next. Memory and open descriptors are sampled after every module start; what
// grows with the number of runs is a leak.
//
//     build/bench_soak_run [--starts N] [--transitions N] [--content-host DIR]
//
// Defaults: 50 starts, 1000 transitions, the content host the build makes (examples/content-host
// beside this program). Prints one line per start and a summary; exits 1 if the run could not be
// driven (a scene or a video that never came), never because of the figures.

#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/AppFocusController.h"
#include "core/ConfigFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/storage/DataFolders.h"
#include "platform/ui/UISystem.h"
#include "playback/InteractiveController.h"
#include "screens/StartScreenController.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/ModuleScene.h"
#include "video/StreamVideoController.h"

using namespace cueplay;
namespace fs = std::filesystem;

namespace {

struct Sample {
    long rssKiB = 0;
    long heapKiB = 0;  // allocated and not freed, in every arena
    int descriptors = 0;
    int threads = 0;
};

Sample Measure() {
    Sample s;
    struct mallinfo2 heap = ::mallinfo2();
    s.heapKiB = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:")
            status >> s.rssKiB;
        else if (key == "Threads:")
            status >> s.threads;
        status.ignore(1 << 16, '\n');
    }
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (dirent* entry = ::readdir(dir))
            s.descriptors += entry->d_name[0] != '.';
        ::closedir(dir);
        --s.descriptors;  // the listing's own
    }
    return s;
}

// The frame loop paced at 60 frames a second of real time, as the headless player runs it: the
// videos play at their own speed.
class Runner {
  public:
    explicit Runner(engine::World& world) : _world(world), _next(std::chrono::steady_clock::now()) {}

    void Frame() {
        _world.Frame();
        _next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(_next);
    }
    template <class Pred>
    bool Until(Pred done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done())
                return true;
            Frame();
        }
        return done();
    }

  private:
    engine::World& _world;
    std::chrono::steady_clock::time_point _next;
};

bool VideoShowing(engine::World& world) {
    for (auto* player : world.FindComponents<video::StreamVideoController>())
        if (player->IsFirstFrameReady() && player->IsPlaying())
            return true;
    return false;
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "soak: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int starts = 50;
    int transitions = 1000;
    fs::path host = fs::path(argv[0]).parent_path() / "examples" / "content-host";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--starts" || a == "--transitions" || a == "--content-host") && i + 1 < argc) {
            std::string v = argv[++i];
            if (a == "--content-host")
                host = v;
            else
                (a == "--starts" ? starts : transitions) = std::atoi(v.c_str());
        } else {
            std::printf("usage: %s [--starts N] [--transitions N] [--content-host DIR]\n", argv[0]);
            return a == "-h" || a == "--help" ? 0 : 2;
        }
    }
    if (starts < 1 || transitions < starts)
        return Fail("needs at least one start and as many transitions as starts");
    host = fs::absolute(host);
    if (!fs::is_directory(host / "assetbundles"))
        return Fail("no content host at " + host.string() + " (build the example module first)");

    // A private configuration and writable folder, as `cueplay play --content-host` makes them.
    std::string pattern = (fs::temp_directory_path() / "cueplay-soak-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return Fail("cannot make a temporary folder");
    fs::path scratch = pattern;
    fs::create_directories(scratch / "data");
    std::ofstream(scratch / "data" / core::ConfigFile::FILE_NAME)
        << "content-host-url: file://" << host.string() << "/\n";
    storage::DataFolders::SetReadOnlyFolder(scratch / "data");
    storage::DataFolders::SetWritableFolder(scratch / "state");
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);

    int result = 0;
    {
        auto fonts = render::FontLibrary::Shared();
        engine::World world;
        world.Screen().width = 854;
        world.Screen().height = 520;
        ui::UISystem::Get().SetRenderer(std::make_shared<render::HeadlessRenderer>(fonts));
        media::MediaBackend::Current().AudioOutput = false;
        world.Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
        world.Scenes().Register(screens::MODULE_SCENE, screens::BuildModuleScene);
        engine::Object* services = world.CreateObject("Services");
        world.MarkPersistent(services);
        services->AddComponent<core::ConfigFile>();
        services->AddComponent<core::AppFocusController>();
        auto* content = services->AddComponent<loading::ContentLoader>();
        auto* loader = services->AddComponent<loading::ModuleLoader>();
        content->OfflineInitialize("returnfilter", "", "");
        screens::StartScreenController::SetSuppliedModuleName("returnfilter");
        int moduleStarts = 0;
        loader->OnModuleStarted.Subscribe([&](loading::ModuleLoader&, auto) { ++moduleStarts; });
        world.Scenes().LoadSceneAsync(screens::MODULE_SCENE);

        Runner run(world);
        std::vector<Sample> samples;
        int switched = 0, shown = 0;
        auto begin = std::chrono::steady_clock::now();
        for (int start = 0; start < starts && result == 0; ++start) {
            // The start screen starts the module the first time; after that the module is started
            // again as the selection screen starts it, from its profile.
            if (start > 0)
                loader->PlayModule(content->ModuleProfiles().front(), nullptr);
            if (!run.Until([&] { return moduleStarts == start + 1; }, 20)) {
                result = Fail("module start " + std::to_string(start + 1) + " never came");
                break;
            }
            run.Until([] { return false; }, 0.2);  // the start screen settles
            core::AppController::Instance().SetAppState(core::AppState::Training);
            playback::InteractiveController* controller = nullptr;
            if (!run.Until(
                    [&] {
                        return (controller = world.FindComponent<playback::InteractiveController>()) !=
                               nullptr;
                    },
                    20)) {
                result = Fail("the activity screen never came");
                break;
            }
            size_t activities = core::AppController::Instance().GetModule()->Activities.size();
            int here = transitions / starts + (start < transitions % starts ? 1 : 0);
            for (int t = 0; t < here; ++t) {
                // Each activity's video is seen playing before the next is chosen, so every switch
                // closes a player that was really decoding.
                shown += run.Until([&] { return VideoShowing(world); }, 5);
                run.Until([] { return false; }, 0.1);
                controller = world.FindComponent<playback::InteractiveController>();
                if (!controller) {
                    result = Fail("the activity screen went away");
                    break;
                }
                controller->PlayActivity(static_cast<int>((static_cast<size_t>(switched) + 1) % activities));
                ++switched;
            }
            if (controller)
                controller->ReturnToMain();
            run.Until([] { return false; }, 0.2);
            samples.push_back(Measure());
            const Sample& s = samples.back();
            std::printf(
                "start %2d  transitions %4d  RSS %7ld KiB  heap %7ld KiB  descriptors %3d  threads %3d\n",
                start + 1, switched, s.rssKiB, s.heapKiB, s.descriptors, s.threads);
            std::fflush(stdout);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!samples.empty()) {
            // The first starts grow the allocator's arenas to what the videos need; the run is
            // judged from the end of its first tenth on.
            const Sample& first = samples.front();
            const Sample& warm = samples[std::max<size_t>(1, samples.size() / 10) - 1];
            const Sample& last = samples.back();
            long low = warm.rssKiB, high = warm.rssKiB;
            for (size_t i = std::max<size_t>(1, samples.size() / 10) - 1; i < samples.size(); ++i) {
                low = std::min(low, samples[i].rssKiB);
                high = std::max(high, samples[i].rssKiB);
            }
            auto change = [](long from, long to) {
                return 100.0 * static_cast<double>(to - from) / static_cast<double>(from);
            };
            std::printf(
                "\nsoak: %d module starts, %d activity transitions (%d with their video seen playing) in "
                "%.0f s\n"
                "RSS: after the first start %ld KiB, after start %zu %ld KiB, at the end %ld KiB (%+.1f %% "
                "since "
                "start %zu; %ld to %ld KiB in between)\n"
                "heap in use: %ld KiB -> %ld KiB; descriptors %d -> %d; threads %d -> %d\n",
                moduleStarts, switched, shown, seconds, first.rssKiB,
                std::max<size_t>(1, samples.size() / 10), warm.rssKiB, last.rssKiB,
                change(warm.rssKiB, last.rssKiB), std::max<size_t>(1, samples.size() / 10), low, high,
                first.heapKiB, last.heapKiB, first.descriptors, last.descriptors, first.threads,
                last.threads);
        }
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return result;
}
