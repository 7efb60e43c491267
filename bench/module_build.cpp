// Building a module of 100 point-and-click steps, each with its own 854 x 480 colour map, from an
// open bundle: lesson and step documents read and bound, activities made, colour maps decoded.
// "Build" opens the other of two identical bundles outside the timing before each build, so every
// build starts from a bundle nothing was read from, as a learner's first start of a module does.
// "DecodeMaps" decodes the same 100 PNGs alone: what a build cost when it decoded every map.
// A build only notes the maps; each step has its own decoded when it starts. "QuestionOpen" is
// what that leaves for the moment a question opens (GenerateUI and the first colour lookup), per
// question: "/prefetched" after the step's start began the decode 20 ms earlier (the video runs up
// to its cue point for seconds), "/cold" with no decode begun, the map decoded there and then.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/bundle/ImageDecoder.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"

namespace {

namespace fs = std::filesystem;
using namespace cueplay;

// Also the number of frames ffmpeg draws and the activity count a built module must have.
constexpr int STEPS = 100;

// The temporary stream closes at the end of the statement, so the file is complete when the call
// returns.
void Spit(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives an empty string when the file cannot be opened.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Must match ffmpeg's output pattern and its start number of 0: i = 7 gives map_007.png, the
// eighth frame.
std::string MapName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "map_%03d.png", i);
    return name;
}

// The lesson files, two bundles packed from them and a world with the loaders, shared by the three
// benchmarks. On failure the constructor returns with ok false and error set, and the loaders may
// still be null, so callers check ok before anything else.
struct Fixture {
    fs::path root;
    std::unique_ptr<engine::World> world;
    loading::ContentLoader* contentLoader = nullptr;
    loading::ModuleLoader* moduleLoader = nullptr;
    std::vector<std::string> mapBytes;
    bool ok = false;
    std::string error;
    int open = 0;  // which of the two bundles is open

    Fixture() {
        engine::Log::SetConsoleLevel(engine::LogLevel::Error);
        std::string tmpl = (fs::temp_directory_path() / "cueplay-bench-XXXXXX").string();
        root = ::mkdtemp(tmpl.data());
        fs::path lesson = root / "lesson";
        for (const char* dir : {"lesson", "host/assetbundles", "data", "state"})
            fs::create_directories(root / dir);
        // Four flat regions sliding across the frames, so every map differs.
        std::string command =
            "ffmpeg -v error -y -f lavfi -i \"color=c=black:s=1708x480:r=25,format=rgb24,"
            "drawbox=x=100:y=100:w=200:h=150:color=0xFF0000:t=fill,drawbox=x=500:y=200:w=200:h=150:color="
            "0x00FF00:"
            "t=fill,drawbox=x=900:y=120:w=240:h=160:color=0x0000FF:t=fill,drawbox=x=1300:y=250:w=200:h=150:"
            "color=0xFFFF00:t=fill,crop=854:480:'n*8':0\" -frames:v " +
            std::to_string(STEPS) + " -start_number 0 '" + (lesson / "map_%03d.png").string() + "'";
        // The 854-wide window moves 8 pixels per frame over a 1708-wide picture: frame 0 shows the
        // red and green boxes, while frame 99 starts at x = 792 and shows the blue and yellow
        // ones. From frame 107 on the window would sit at the right edge and the maps would
        // repeat.
        if (std::system(command.c_str()) != 0) {
            error = "ffmpeg could not draw the colour maps";
            return;
        }
        std::string nodes;
        for (int i = 0; i < STEPS; ++i) {
            std::string base = "step_" + std::to_string(i);
            // i / 3 gives three steps in a row the same instruction text: steps 0 to 2 say "Step
            // 0", and step 99 alone says "Step 33".
            nodes += "<Node type=\"PointAndClick\" instructions=\"Step " + std::to_string(i / 3) +
                     "\" name=\"Done\">" + "steps/" + base + ".xml</Node>";
            // The references carry steps/ and maps/ prefixes although the files lie flat in the
            // lesson folder, so the base names have to agree on both sides.
            Spit(lesson / (base + ".xml"),
                 "<PointAndClick><PointAndClickXML>steps/" + base +
                     "_pac.xml</PointAndClickXML><CorrectAnswerList><Answer>Red</Answer>"
                     "<Answer>Green</Answer></CorrectAnswerList></PointAndClick>");
            // The video is only named here; no file is made for it.
            Spit(lesson / (base + "_pac.xml"),
                 "<AnotherPointAndClick attempts=\"3\"><Videos><Video>videos/" + base +
                     "</Video></Videos><CuePoints><CuePoint><Time>2</Time></CuePoint></"
                     "CuePoints><Images><Image> </Image></Images><InstructionList>"
                     "<Instructions>Find the red and the green "
                     "part.</Instructions></InstructionList><HitAreas>"
                     "<ColorMap><Map>maps/" +
                     MapName(i) +
                     "</Map><Structure name=\"Red\"><Color>0xff0000</Color></Structure><Structure "
                     "name=\"Green\">"
                     "<Color>0x00ff00</Color></Structure><Structure name=\"Blue\"><Color>0x0000ff</Color>"
                     "<MultiClick>true</MultiClick></Structure><Explanation type=\"incorrect\">Look again."
                     "</Explanation></ColorMap></HitAreas></AnotherPointAndClick>");
            // Kept in memory so that DecodeMaps times no file reading.
            mapBytes.push_back(Slurp(lesson / MapName(i)));
        }
        Spit(lesson / "AllSteps_Nodes.xml", "<LessonSection><Nodes>" + nodes + "</Nodes></LessonSection>");
        for (const char* name : {"bench_a", "bench_b"}) {
            bundle::PackResult packed =
                bundle::BundleWriter::Pack(lesson, root / "host" / "assetbundles" / name, name);
            if (!packed.Ok) {
                error = packed.Error;
                return;
            }
        }

        engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
        storage::DataFolders::SetReadOnlyFolder(root / "data");
        storage::DataFolders::SetWritableFolder(root / "state");
        Spit(root / "data" / "config.txt", "content-host-url: file://" + (root / "host").string() + "/\n");
        world = std::make_unique<engine::World>();
        world->CreateObject("Config")->AddComponent<core::ConfigFile>();
        contentLoader = world->CreateObject("ContentLoader")->AddComponent<loading::ContentLoader>();
        contentLoader->OfflineInitialize("bench_a", "", "");
        moduleLoader = world->CreateObject("ModuleLoader")->AddComponent<loading::ModuleLoader>();
        // Both bundles are opened once to prove that they load; if the first fails, the second is
        // not tried. Success leaves open at 1, so the first Build pass switches to 0.
        ok = Open(0) && Open(1);
        if (!ok)
            error = "the bundles did not open";
    }

    static loading::ModuleProfile Profile(int which) {
        std::string name = which == 0 ? "bench_a" : "bench_b";
        return loading::ModuleProfile(name, name);
    }

    // Loading finishes through the callback, so frames are run until it sets done, at most 100000
    // of them; false means the callback did not come in that time.
    bool Open(int which) {
        bool done = false;
        contentLoader->LoadModuleContent(Profile(which), [&](const loading::ModuleProfile&) { done = true; },
                                         {});
        for (int frame = 0; frame < 100000 && !done; ++frame)
            world->Frame();
        open = which;
        return done;
    }

    // The world is gone before its files are deleted. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Fixture() {
        world.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Built on the first call and kept until exit. The library may call a benchmark function several
// times while it settles the iteration count, and this spares drawing and packing again.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void Build(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        f.Open(1 - f.open);
        state.ResumeTiming();
        // Timing is running again here, so it also covers dropping the module handle at the end of
        // the pass.
        std::shared_ptr<loading::Module> module = f.moduleLoader->BuildModule(Fixture::Profile(f.open));
        if (!module || module->Activities.size() != STEPS) {
            state.SkipWithError("the module did not build");
            return;
        }
        benchmark::DoNotOptimize(module);
    }
    // Ten builds in 5 seconds would give 10 * 100 / 5 = 200 steps/s.
    state.counters["steps/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * STEPS, benchmark::Counter::kIsRate);
}
BENCHMARK(Build)->Unit(benchmark::kMillisecond)->UseRealTime();

void DecodeMaps(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::string error;
    for (auto _ : state) {
        // One pass decodes the whole set, so its time compares directly with one Build pass.
        for (size_t i = 0; i < f.mapBytes.size(); ++i) {
            auto texture = bundle::ImageDecoder::Decode(f.mapBytes[i], MapName(static_cast<int>(i)), error);
            if (!texture) {
                state.SkipWithError(error.c_str());
                return;
            }
            benchmark::DoNotOptimize(texture);
        }
    }
}
BENCHMARK(DecodeMaps)->Unit(benchmark::kMillisecond)->UseRealTime();

void QuestionOpen(benchmark::State& state) {
    const bool prefetched = state.range(0) != 0;
    Fixture& f = Shared();
    if (!f.ok) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Built once outside the loop from whichever bundle is open; both hold the same lesson.
    std::shared_ptr<loading::Module> module = f.moduleLoader->BuildModule(Fixture::Profile(f.open));
    if (!module || module->Activities.size() != STEPS) {
        state.SkipWithError("the module did not build");
        return;
    }
    const engine::Vec2 somewhere{400, 300};
    int found = 0;
    for (auto _ : state) {
        for (auto& activity : module->Activities) {
            // The cast is unchecked and relies on the fixture writing only PointAndClick nodes.
            auto& step = static_cast<activities::InteractiveActivity&>(*activity);
            state.PauseTiming();
            // The second pass visits the same steps again, so maps left from the first are
            // released, outside the timing, to give both passes the same start.
            step.ReleaseColormaps();
            if (prefetched) {
                step.PrepareColormaps();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            state.ResumeTiming();
            step.GenerateUI(0);
            std::optional<std::string> color = step.ColorJudgedAt(somewhere);
            found += color.has_value();
            state.PauseTiming();
            // Timing must be resumed after this, because the next step begins by pausing it.
            step.DestroyUI();
            state.ResumeTiming();
        }
    }
    if (found == 0)
        state.SkipWithError("no colour was read");
    // Seconds per question ("m" is milli).
    state.counters["s/question"] = benchmark::Counter(
        STEPS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// A prefetched pass sleeps 100 * 20 ms = 2 s outside the timing, so the pass count is fixed and
// not left to grow. Two passes make 200 questions: 0.4 s of timed work would show as 0.4 / 200 =
// 2m.
BENCHMARK(QuestionOpen)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("prefetched")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
