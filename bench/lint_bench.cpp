// What lint costs: the pump fixture lesson (17 documents, its pictures and colour maps) linted as
// the author runs it, and one step document read as the player reads it, with and without the
// trace that lets lint find the names the player never reads.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "content/schema/AnotherPointAndClick.h"
#include "content/schema/FolderContentSource.h"
#include "content/schema/LessonLinter.h"
#include "content/schema/SchemaReader.h"
#include "platform/engine/Log.h"
#include "platform/xml/ReadTrace.h"

using namespace cueplay;
using namespace cueplay::XMLSchema;

namespace {

std::string FixtureDir() {
    const char* build = std::getenv("CUEPLAY_BUILD_DIR");
    return std::string(build ? build : ".") + "/fixtures/pump";
}

std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void BM_LintFixtureLesson(benchmark::State& state) {
    engine::LogCapture quiet(true);
    for (auto _ : state) {
        FolderContentSource source(FixtureDir());
        LessonLinter linter(source, "Pump", "EU");
        std::vector<LintProblem> problems = linter.Run();
        if (!problems.empty())
            state.SkipWithError("the fixture lesson is not clean (is CUEPLAY_BUILD_DIR set?)");
        benchmark::DoNotOptimize(problems);
    }
}
BENCHMARK(BM_LintFixtureLesson)->Unit(benchmark::kMillisecond);

void BM_ReadStep(benchmark::State& state) {
    const bool traced = state.range(0) != 0;
    const std::string text = Read(FixtureDir() + "/find_inlet_pac.xml");
    for (auto _ : state) {
        xml::ReadTrace trace;
        auto read = SchemaReader::Read<AnotherPointAndClick>(text, "Pump", "EU", traced ? &trace : nullptr);
        if (!read.Success)
            state.SkipWithError("find_inlet_pac.xml does not read");
        benchmark::DoNotOptimize(read);
    }
    state.SetLabel(traced ? "traced" : "as the player reads it");
}
BENCHMARK(BM_ReadStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
