// Background download throughput against the curl command-line tool: the same 200 MB body from
// the same loopback server, written to the same disk. The downloader runs the way the player runs
// it, polled once per frame, and makes the file durable before the rename; "Paced" frames at 60 per second as
// the window does, "Unpaced" runs frames back to back (the ceiling of the machinery). Compare
// bytes_per_second across the rows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/engine/World.h"
#include "platform/net/BackgroundDownload.h"
#include "platform/storage/DataFolders.h"
#include "tests/platform/net/LoopbackServer.h"

namespace {

namespace fs = std::filesystem;
using cueplay::net::BackgroundDownload;

constexpr size_t BODY_BYTES = 200u * 1024 * 1024;

struct Fixture {
    cueplay::testing::LoopbackServer server;
    std::string body;
    fs::path folder;

    Fixture() : body(BODY_BYTES, '\0') {
        for (size_t i = 0; i < body.size(); i += 4096)
            body[i] = static_cast<char>(i >> 12);
        std::string tmpl = (fs::temp_directory_path() / "cueplay-bench-XXXXXX").string();
        folder = ::mkdtemp(tmpl.data());
        server.Server().Get("/big", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         return sink.write(body.data() + offset,
                                                           std::min<size_t>(length, 1 << 20));
                                     });
        });
        server.Start();
    }
    ~Fixture() {
        server.Stop();
        fs::remove_all(folder);
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void RunDownloader(benchmark::State& state, bool paced) {
    Fixture& f = Shared();
    cueplay::storage::DataFolders::SetWritableFolder(f.folder);
    for (auto _ : state) {
        cueplay::engine::World world;
        BackgroundDownload download = BackgroundDownload::Start(f.server.Url("/big"), "ours.bin");
        auto next = std::chrono::steady_clock::now();
        while (!download.IsDone()) {
            world.Frame();
            if (paced) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
            }
        }
        if (download.GetStatus() != BackgroundDownload::Status::Done) {
            state.SkipWithError(download.Error().c_str());
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BODY_BYTES));
    cueplay::storage::DataFolders::SetWritableFolder({});
}

void BM_DownloaderPaced60(benchmark::State& state) {
    RunDownloader(state, true);
}
void BM_DownloaderUnpaced(benchmark::State& state) {
    RunDownloader(state, false);
}

// The downloader makes its file durable before renaming it into place; curl leaves the bytes in
// the page cache. "ThenSync" adds the same fsync to curl's run for a like-for-like row.
void RunCurl(benchmark::State& state, bool sync) {
    Fixture& f = Shared();
    std::string file = (f.folder / "curl.bin").string();
    std::string command = "curl -sS --fail -o '" + file + "' " + f.server.Url("/big");
    if (sync)
        command += " && sync '" + file + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BODY_BYTES));
}

void BM_CurlCommand(benchmark::State& state) {
    RunCurl(state, false);
}
void BM_CurlCommandThenSync(benchmark::State& state) {
    RunCurl(state, true);
}

}  // namespace

BENCHMARK(BM_CurlCommand)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlCommandThenSync)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DownloaderUnpaced)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DownloaderPaced60)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
