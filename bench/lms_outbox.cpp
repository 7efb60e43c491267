// Result outbox: the cost of queueing a write (the whole file is rewritten atomically and flushed
// to disk each time) and of reading the file at start, for outboxes holding N unsent results
// (scores, plus one suspend-data write of a typical 400-character text).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "lms/ResultOutbox.h"
#include "platform/engine/Log.h"

using cueplay::lms::OutboxEntry;
using cueplay::lms::ResultOutbox;

namespace {

std::filesystem::path TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cueplay-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

OutboxEntry Score(int value) {
    OutboxEntry entry;
    entry.Type = OutboxEntry::Kind::Score;
    entry.Site = "http://127.0.0.1:8088/";
    entry.Username = "student1";
    entry.ScoId = 2;
    entry.Parameters = {{"attempt", "1"},
                        {"scoid", "2"},
                        {"tracks[3][element]", "cmi.core.score.raw"},
                        {"tracks[3][value]", std::to_string(value)},
                        {"tracks[4][element]", "cmi.core.lesson_status"},
                        {"tracks[4][value]", "incomplete"}};
    return entry;
}

OutboxEntry Suspend() {
    OutboxEntry entry = Score(0);
    entry.Type = OutboxEntry::Kind::SuspendData;
    entry.Parameters = {{"attempt", "1"},
                        {"scoid", "2"},
                        {"tracks[0][element]", "cmi.suspend_data"},
                        {"tracks[0][value]", std::string(400, 'A')}};
    return entry;
}

void Fill(ResultOutbox& outbox, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
        outbox.Add(Score(static_cast<int>(i % 100)));
    outbox.Add(Suspend());
}

// Queueing one more suspend-data write (replacing the older one) and confirming it again.
void BM_QueueAndConfirm(benchmark::State& state) {
    cueplay::engine::LogCapture quiet;
    auto folder = TempFolder();
    ResultOutbox outbox(folder / ResultOutbox::FILE_NAME);
    Fill(outbox, state.range(0));
    for (auto _ : state) {
        int64_t id = outbox.Add(Suspend());
        outbox.Remove(id);
        outbox.Add(Suspend());
    }
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(folder / ResultOutbox::FILE_NAME));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_QueueAndConfirm)->Arg(0)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_LoadAtStart(benchmark::State& state) {
    cueplay::engine::LogCapture quiet;
    auto folder = TempFolder();
    {
        ResultOutbox outbox(folder / ResultOutbox::FILE_NAME);
        Fill(outbox, state.range(0));
    }
    for (auto _ : state) {
        ResultOutbox outbox(folder / ResultOutbox::FILE_NAME);
        outbox.Load();
        benchmark::DoNotOptimize(outbox.Entries().size());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadAtStart)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
