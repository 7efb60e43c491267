// Suspend-data text form: time to encode and decode, and the stored length (SCORM 1.2 allows 4,096
// characters in cmi.suspend_data) for attempts of various sizes. The responses follow a fixed
// pseudo-random pattern with about 80% right answers, so the figures repeat from run to run.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "scoring/SuspendData.h"
#include "scoring/SuspendDataFormat.h"

using cueplay::scoring::AttemptData;
using cueplay::scoring::SuspendData;
using cueplay::scoring::SuspendDataFormat;

namespace {

std::shared_ptr<AttemptData> MakeAttempt(int questions, unsigned seed) {
    std::mt19937 random(seed);
    auto attempt = std::make_shared<AttemptData>(questions);
    for (int i = 0; i < questions; ++i)
        attempt->RegisterResponse(random() % 5 != 0, i, false);
    attempt->GetScore();
    attempt->SetTime(static_cast<float>(questions) * 23.7f);
    return attempt;
}

SuspendData MakeRecord(int questions) {
    SuspendData record;
    record.Progress = 3;
    record.NumAttempts = 12;
    record.DateOfLastPass = 1766482301;
    record.BestAttempt = MakeAttempt(questions, 1);
    record.LastAttempt = MakeAttempt(questions, 2);
    return record;
}

void BM_Encode(benchmark::State& state) {
    SuspendData record = MakeRecord(static_cast<int>(state.range(0)));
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
    std::string text = SuspendDataFormat::Encode(MakeRecord(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto record = SuspendDataFormat::Decode(text);
        benchmark::DoNotOptimize(record);
    }
    state.counters["stored_chars"] = static_cast<double>(text.size());
}

}  // namespace

BENCHMARK(BM_Encode)->Arg(10)->Arg(100)->Arg(500)->Arg(1000);
BENCHMARK(BM_Decode)->Arg(10)->Arg(100)->Arg(500)->Arg(1000);
BENCHMARK_MAIN();
