// Suspend-data text form: time to encode and decode, and the stored length (SCORM 1.2 allows 4,096
// characters in cmi.suspend_data) for attempts of various sizes. Arguments: questions per attempt,
// and the share of right answers in percent (50 is the least compressible). The responses follow a
// fixed pseudo-random pattern, so the figures repeat from run to run.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "scoring/SuspendData.h"
#include "scoring/SuspendDataFormat.h"

using cueplay::scoring::AttemptData;
using cueplay::scoring::SuspendData;
using cueplay::scoring::SuspendDataFormat;

namespace {

std::shared_ptr<AttemptData> MakeAttempt(int questions, int rightPercent, unsigned seed) {
    std::mt19937 random(seed);
    auto attempt = std::make_shared<AttemptData>(questions);
    for (int i = 0; i < questions; ++i)
        attempt->RegisterResponse(static_cast<int>(random() % 100) < rightPercent, i, false);
    attempt->GetScore();
    attempt->SetTime(static_cast<float>(questions) * 23.7f);
    return attempt;
}

SuspendData MakeRecord(const benchmark::State& state) {
    int questions = static_cast<int>(state.range(0));
    int rightPercent = static_cast<int>(state.range(1));
    SuspendData record;
    record.Progress = 3;
    record.NumAttempts = 12;
    record.DateOfLastPass = 1766482301;
    record.BestAttempt = MakeAttempt(questions, rightPercent, 1);
    record.LastAttempt = MakeAttempt(questions, rightPercent, 2);
    return record;
}

void BM_Encode(benchmark::State& state) {
    SuspendData record = MakeRecord(state);
    size_t length = 0;
    for (auto _ : state) {
        std::string text = SuspendDataFormat::Encode(record);
        length = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["stored_chars"] = static_cast<double>(length);
    state.counters["json_chars"] = static_cast<double>(SuspendDataFormat::ToJson(record).size());
}

void BM_Decode(benchmark::State& state) {
    std::string text = SuspendDataFormat::Encode(MakeRecord(state));
    for (auto _ : state) {
        auto record = SuspendDataFormat::Decode(text);
        benchmark::DoNotOptimize(record);
    }
    state.counters["stored_chars"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_Encode)->ArgsProduct({{10, 100, 500, 1000}, {80, 50}});
BENCHMARK(BM_Decode)->ArgsProduct({{10, 100, 500, 1000}, {80, 50}});
BENCHMARK_MAIN();
