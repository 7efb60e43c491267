// The content loader as the player drives it, one frame after another: reading a large catalogue and
// filtering it by a large course, and fetching a module's bundle (download, version record, open)
// from the development server over loopback HTTP and from a file:// folder. "Paced" rows frame at
// 60 per second as the window does, so the folder copy's slice per frame sets its rate; unpaced rows
// run frames back to back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "content/loading/BundlesData.h"
#include "content/loading/ContentLoader.h"
#include "core/ConfigFile.h"
#include "devserver/DevServer.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"

namespace {

namespace fs = std::filesystem;
using namespace cueplay;

// Builds one fixture on first use, a temporary folder with a packed bundle, a catalogue and a
// started server, and shares it between the benchmarks until the process exits. Each iteration
// then creates a Run: a new world with its own loader, pointed at the HTTP or folder host through
// config.txt. The benchmark starts a loader operation and calls Wait, which runs frames until the
// loader's event sets a flag. Runs share the state folder and config.txt, so only one may be in
// use at a time.
constexpr size_t BUNDLE_BYTES = 64u * 1024 * 1024;
constexpr int CATALOGUE_ENTRIES = 500;

void Spit(const fs::path& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller packs or serves it.
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Fixture {
    fs::path root;
    // Must stay declared after root: members are initialised in declaration order, and the lambda
    // reads root while the server is being constructed.
    devserver::DevServer server{[this] {
        devserver::DevServerOptions o;
        o.ContentDir = (root / "host").string();
        return o;
    }()};
    uintmax_t bundleBytes = 0;

    static fs::path MakeRoot() {
        std::string tmpl = (fs::temp_directory_path() / "cueplay-bench-XXXXXX").string();
        fs::path root = ::mkdtemp(tmpl.data());
        fs::create_directories(root / "host" / "assetbundles");
        fs::create_directories(root / "lesson");
        fs::create_directories(root / "data");
        return root;
    }

    Fixture() : root(MakeRoot()) {
        Spit(root / "lesson" / "AllSteps_Nodes.xml", "<LessonSection/>");
        std::string noise(BUNDLE_BYTES, '\0');
        uint32_t x = 2463534242u;
        for (char& c : noise) {
            // A shift-and-xor generator with a fixed seed gives the same bytes every time and
            // leaves compression little to gain. The seed must not be zero, because zero would
            // stay zero and so would the whole file.
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = static_cast<char>(x);
        }
        Spit(root / "lesson" / "noise.bin", noise);
        bundle::PackResult packed =
            bundle::BundleWriter::Pack(root / "lesson", root / "host" / "assetbundles" / "pump", "pump");
        bundleBytes = packed.Bytes;
        loading::BundlesData data;
        data.BundleVersion = 1;
        // Only entry 0 names the bundle packed above. The others, such as Module 7 with m7, have
        // no file behind them and just make the catalogue large.
        for (int i = 0; i < CATALOGUE_ENTRIES; ++i)
            data.Bundles.push_back(
                {"Module " + std::to_string(i), i == 0 ? "pump" : "m" + std::to_string(i), "Type", "EU"});
        Spit(root / "host" / "assetbundles" / "bundles_data.xml", data.ToXml());
        std::string error;
        server.Start(error);
        storage::DataFolders::SetReadOnlyFolder(root / "data");
        engine::Log::SetConsoleEnabled(false);
    }
    ~Fixture() {
        server.Stop();
        fs::remove_all(root);
    }
    std::string Host(bool http) const {
        return http ? server.BaseUrl() : "file://" + (root / "host").string() + "/";
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

struct Run {
    engine::World world;
    loading::ContentLoader* loader;
    bool done = false;
    bool ok = false;

    Run(const std::string& host, const fs::path& state) {
        // Clears what an earlier Run stored, so a fetch cannot be answered from a previous
        // download.
        fs::remove_all(state);
        fs::create_directories(state);
        storage::DataFolders::SetWritableFolder(state);
        Spit(storage::DataFolders::ReadOnlyFolder() / "config.txt", "content-host-url: " + host + "\n");
        world.CreateObject("Config")->AddComponent<core::ConfigFile>();
        loader = world.CreateObject("Loader")->AddComponent<loading::ContentLoader>();
        // One handler serves both events, as a caller waits for one operation at a time. It
        // captures this, so a Run must not be moved.
        auto finish = [this](loading::ContentLoader&, const loading::ContentLoadArgs& a) {
            done = true;
            ok = a.Success;
        };
        loader->OnInitialized.Subscribe(finish);
        loader->OnContentDownloaded.Subscribe(finish);
    }
    bool Wait(bool paced) {
        auto next = std::chrono::steady_clock::now();
        while (!done) {
            world.Frame();
            if (paced) {
                // Deadlines count from the start of the wait: 16667, 33334, 50001 microseconds.
                // After a frame that overruns, sleep_until returns at once and the following
                // frames catch up.
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        done = false;
        return ok;
    }
};

void BM_CatalogueInitialize(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<loading::Scorm> scorms;
    // Upper-case names in reverse order: i = 0 gives MODULE 499, so neither case nor position
    // lines up with the catalogue. The size check below still expects all 500 entries to be kept.
    for (int i = 0; i < CATALOGUE_ENTRIES; ++i)
        scorms.push_back({i, "MODULE " + std::to_string(CATALOGUE_ENTRIES - 1 - i)});
    for (auto _ : state) {
        Run run(f.Host(false), f.root / "state");
        run.loader->Initialize(scorms);
        if (!run.Wait(false) || run.loader->ModuleProfiles().size() != CATALOGUE_ENTRIES) {
            state.SkipWithError("initialisation failed");
            return;
        }
    }
    state.counters["entries"] = CATALOGUE_ENTRIES;
}

void FetchBundle(benchmark::State& state, bool http, bool paced) {
    Fixture& f = Shared();
    for (auto _ : state) {
        state.PauseTiming();
        Run run(f.Host(http), f.root / "state");
        run.loader->Initialize(std::nullopt);
        if (!run.Wait(false)) {
            state.SkipWithError("initialisation failed");
            return;
        }
        state.ResumeTiming();
        // Profile 0 has to be catalogue entry 0, the one with a bundle on the host.
        run.loader->LoadModuleContent(run.loader->ModuleProfiles()[0], {}, {});
        if (!run.Wait(paced)) {
            state.SkipWithError("download failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bundleBytes));
}

void BM_FetchBundleHttp(benchmark::State& state) {
    FetchBundle(state, true, false);
}
void BM_FetchBundleHttpPaced60(benchmark::State& state) {
    FetchBundle(state, true, true);
}
void BM_FetchBundleFolder(benchmark::State& state) {
    FetchBundle(state, false, false);
}
void BM_FetchBundleFolderPaced60(benchmark::State& state) {
    FetchBundle(state, false, true);
}

}  // namespace

BENCHMARK(BM_CatalogueInitialize)->Unit(benchmark::kMillisecond);
// Measured in wall time, because CPU time would leave out the waiting and the sleep between paced
// frames.
BENCHMARK(BM_FetchBundleHttp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FetchBundleHttpPaced60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FetchBundleFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FetchBundleFolderPaced60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
