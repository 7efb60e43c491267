// What the learner waits for on the entry scene, against the development server on loopback with
// the example module: from the press on "Log in" to the frame that shows the catalogue's first
// module, and from the press on a downloaded module to the frame that shows its start screen
// (course preparation, opening the bundle, building the module, loading the module scene). The
// presses go through the input queue at the buttons as laid out. With argument 0 the frames run
// back to back (the work and the round trips); with 1 they are paced at 60 a second as the player
// paces them (what the learner waits), and "frames" counts them. Run it with CUEPLAY_BUILD_DIR set to
// the build folder.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/AppController.h"
#include "devserver/DevServer.h"
#include "devserver/Seed.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/FakeCredentialStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UISystem.h"
#include "screens/scenes/EntryScene.h"
#include "screens/scenes/PlayerServices.h"

namespace {

namespace fs = std::filesystem;
using namespace cueplay;

struct Journey {
    engine::LogCapture quiet;
    fs::path folder;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<engine::World> world;
    std::string error;
    bool paced = false;

    Journey() {
        std::string pattern = (fs::temp_directory_path() / "cueplay-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directories(folder / "data");
        storage::DataFolders::SetReadOnlyFolder(folder / "data");
        storage::DataFolders::SetWritableFolder(folder / "state");
        storage::DataFolders::SetConfigFolder(folder / "config");
        const char* build = std::getenv("CUEPLAY_BUILD_DIR");
        fs::path content = fs::path(build ? build : ".") / "examples" / "content-host";
        fs::path seed = fs::path(CUEPLAY_SOURCE_DIR) / "examples" / "devserver-seed.json";
        devserver::DevServerOptions options;
        options.ContentDir = content.string();
        server = std::make_unique<devserver::DevServer>(options);
        if (!fs::is_directory(content) || !server->ApplySeedFile(seed.string(), error) ||
            !server->Start(error)) {
            error = "needs the example content host (set CUEPLAY_BUILD_DIR to the build folder): " + error;
            return;
        }
        std::FILE* config = std::fopen((folder / "data" / "config.txt").c_str(), "w");
        std::fprintf(config, "content-host-url: %s\nmoodle-url: %s\ncourse-name: Loopback SCORM Course\n",
                     server->BaseUrl().c_str(), server->BaseUrl().c_str());
        std::fclose(config);
    }
    ~Journey() {
        world.reset();
        server->Stop();
        storage::DataFolders::SetReadOnlyFolder({});
        storage::DataFolders::SetWritableFolder({});
        storage::DataFolders::SetConfigFolder({});
        fs::remove_all(folder);
    }

    // A fresh start of the player at the entry scene.
    void Start() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->Screen() = {854, 520};
        storage::CredentialStore::SetInstance(std::make_unique<storage::FakeCredentialStore>());
        media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
            return o.AddComponent<media::FakeMediaPlayer>();
        };
        screens::RegisterPlayerScenes(*world);
        screens::AddPlayerServices(*world, true);
        world->Scenes().LoadSceneAsync(screens::ENTRY_SCENE);
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world->Frame();
    }
    engine::Object* Shown(const std::string& name) {
        return world->FindActive([&](engine::Object& o) { return o.Name() == name; });
    }
    // Presses the shown object at its middle: down in one frame, up in the next.
    void Press(const std::string& name) {
        engine::Object* o = Shown(name);
        if (!o)
            return;
        auto c = ui::Canvas::ScreenCorners(*o);
        engine::Vec2 at{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
        world->InputData().PointerMoved(at);
        world->InputData().PrimaryDown(at);
        world->Frame();
        world->InputData().PrimaryUp(at);
        world->Frame();
    }
    // Frames until `done`; the frames it took, or -1 after 20 s.
    int FramesUntil(const std::function<bool()>& done) {
        auto next = std::chrono::steady_clock::now();
        auto deadline = next + std::chrono::seconds(20);
        for (int frames = 0;; ++frames) {
            if (done())
                return frames;
            if (std::chrono::steady_clock::now() > deadline)
                return -1;
            world->Frame();
            if (paced) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
    }
    int FramesUntilShown(const std::string& name) {
        return FramesUntil([&] { return Shown(name) != nullptr; });
    }
    void FillLogin() {
        Press("LoginEntryButton");
        Frames(2);
        Shown("UsernameField")->GetComponent<ui::InputField>()->SetText("student1");
        Shown("PasswordField")->GetComponent<ui::InputField>()->SetText("change-me-student1");
        Frames(1);
    }
};

void BM_LoginPressToCatalogueShown(benchmark::State& state) {
    Journey journey;
    if (!journey.error.empty()) {
        state.SkipWithError(journey.error.c_str());
        return;
    }
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        journey.Start();
        journey.FillLogin();
        journey.paced = state.range(0) == 1;
        state.ResumeTiming();
        journey.Press("LoginButton");
        frames = journey.FramesUntilShown("Module: Hydraulic Return Filter Change") + 2;
        if (frames < 2) {
            state.SkipWithError("the catalogue did not show");
            return;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LoginPressToCatalogueShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CachedModulePressToStartScreenShown(benchmark::State& state) {
    Journey journey;
    if (!journey.error.empty()) {
        state.SkipWithError(journey.error.c_str());
        return;
    }
    // Downloaded once; every start after it finds the module on this computer.
    journey.Start();
    journey.FillLogin();
    journey.Press("LoginButton");
    journey.FramesUntilShown("Module: Hydraulic Return Filter Change");
    journey.Press("Module: Hydraulic Return Filter Change");
    journey.FramesUntil([&] {
        return fs::exists(journey.folder / "state" / "moduleBundles" / "returnfilter.assetbundle") &&
               core::AppController::Instance().LockCount() == 0;
    });
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        journey.paced = false;
        journey.Start();
        journey.FillLogin();
        journey.Press("LoginButton");
        journey.FramesUntilShown("Module: Hydraulic Return Filter Change");
        journey.Frames(2);
        journey.paced = state.range(0) == 1;
        state.ResumeTiming();
        journey.Press("Module: Hydraulic Return Filter Change");
        frames = journey.FramesUntilShown("TrainingButton") + 2;
        if (frames < 2) {
            state.SkipWithError("the start screen did not show");
            return;
        }
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_CachedModulePressToStartScreenShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
