// The communicator's request chains against the development server on loopback: the whole login
// (two tokens, site info, courses, SCORM list), a module's course initialisation (SCO list, attempt
// count, user data) and one confirmed score-and-suspend-data write. Frames are run back to back,
// so the figures are request round trips plus the frame loop's own overhead.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/ConfigFile.h"
#include "devserver/DevServer.h"
#include "devserver/Seed.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"
#include "scoring/SuspendData.h"

namespace {

namespace fs = std::filesystem;
using cueplay::lms::MobileMoodleCommunicator;

// The names here are repeated elsewhere and must stay in step: "s" and "bench-password" go to
// LoginRoutine, shortname "C" is the course-name in config.txt, and "M" is the module passed to
// InitCourseRoutine.
const char* const SEED = R"({"users": [{"username": "s", "password": "bench-password", "fullname": "S B"}],
  "courses": [{"shortname": "C", "fullname": "Course", "users": ["s"], "scorms": [{"name": "M"}]}]})";

// Everything one benchmark needs, set up and torn down outside its timed loop. quiet is declared
// first so that it is destroyed last and outlives the server and the world. comm is owned by world
// and is invalid once world is reset.
struct Site {
    cueplay::engine::LogCapture quiet;
    fs::path folder;
    std::unique_ptr<cueplay::devserver::DevServer> server;
    std::unique_ptr<cueplay::engine::World> world;
    MobileMoodleCommunicator* comm = nullptr;

    // The order matters: the server is started before config.txt is written, because the file
    // needs BaseUrl, and the file is closed before ConfigFile is created.
    Site() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "cueplay-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        cueplay::storage::DataFolders::SetReadOnlyFolder(folder);
        cueplay::storage::DataFolders::SetWritableFolder(folder);
        server = std::make_unique<cueplay::devserver::DevServer>();
        std::string error;
        cueplay::devserver::Seed seed;
        cueplay::devserver::SeedFile::Parse(SEED, seed, error);
        server->ApplySeed(seed, error);
        server->Start(error);
        std::FILE* config = std::fopen((folder / "config.txt").c_str(), "w");
        std::fprintf(config, "moodle-url: %s\ncourse-name: C\n", server->BaseUrl().c_str());
        std::fclose(config);
        world = std::make_unique<cueplay::engine::World>();
        world->CreateObject("Config")->AddComponent<cueplay::core::ConfigFile>();
        comm = world->CreateObject("Moodle")->AddComponent<MobileMoodleCommunicator>();
        world->Frame();
    }
    // The world goes first, so the communicator is destroyed while the server is still running;
    // the folder is deleted last.
    ~Site() {
        world.reset();
        server->Stop();
        cueplay::storage::DataFolders::SetReadOnlyFolder({});
        cueplay::storage::DataFolders::SetWritableFolder({});
        fs::remove_all(folder);
    }
    // Steps frames without sleeping until the routine ends. The routine must end by itself, as
    // there is no frame limit.
    void Run(cueplay::engine::Routine routine) {
        auto handle = comm->StartRoutine(std::move(routine));
        while (handle.IsRunning())
            world->Frame();
    }
};

void BM_LoginChain(benchmark::State& state) {
    Site site;
    for (auto _ : state)
        site.Run(site.comm->LoginRoutine("s", "bench-password"));
    if (!site.comm->IsLoggedIn())
        state.SkipWithError("login failed");
}
BENCHMARK(BM_LoginChain)->Unit(benchmark::kMillisecond);

void BM_CourseInitialisation(benchmark::State& state) {
    Site site;
    // Logged in once before the loop, so only the course initialisation is timed.
    site.Run(site.comm->LoginRoutine("s", "bench-password"));
    for (auto _ : state)
        site.Run(site.comm->InitCourseRoutine("M"));
    if (!site.comm->CourseInitialized())
        state.SkipWithError("initialisation failed");
}
BENCHMARK(BM_CourseInitialisation)->Unit(benchmark::kMillisecond);

void BM_ConfirmedWrites(benchmark::State& state) {
    Site site;
    site.Run(site.comm->LoginRoutine("s", "bench-password"));
    site.Run(site.comm->InitCourseRoutine("M"));
    cueplay::scoring::SuspendData::Instance()->NumAttempts = 1;
    cueplay::scoring::AttemptData attempt(4);
    for (auto _ : state) {
        // One pass covers both writes: they are handed over together and frames run until nothing
        // is sending. The check after the loop then wants no result left pending.
        site.comm->RegisterScore(attempt);
        site.comm->WriteSuspendData();
        while (site.comm->IsSending())
            site.world->Frame();
    }
    if (site.comm->PendingResults() != 0)
        state.SkipWithError("writes not confirmed");
}
BENCHMARK(BM_ConfirmedWrites)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
