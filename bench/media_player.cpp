// The libmpv media player against the mpv command on the same 720p clip (H.264 + AAC, 30 fps,
// 10 s), both with no audio device:
//
//   FirstFrame       wall time from creating a player to its first picture in the frame texture,
//                    including setting up the mpv instance, against the time from starting
//                    `mpv --no-config --vo=null --ao=null` to its "first video frame shown" line.
//   CpuPerVideoSecond CPU time (user + system) spent per second of video while playing the whole
//                    clip in real time from a 60 Hz frame loop, against the same mpv command
//                    playing it to the end. Ours renders every frame to RGBA for the screen; the
//                    command's null output converts nothing, so the ratio shows the price of that.
//   ChoiceRow        the video-choice row: four players of the small clip (320 × 180) side by side,
//                    looping for 4 s; CPU time per second against four mpv commands at once.
//
// The counters `ours`, `mpv` and `ratio` (ours / mpv) carry the figures. The command's figures
// include starting a process; for the CPU figures `mpv_net` and `ratio_net` take out the CPU of
// the same command that stops before its first frame (`--frames=0`).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MpvMediaPlayer.h"

extern char** environ;

using namespace cueplay;
using Clock = std::chrono::steady_clock;

namespace {

const std::string CLIP = std::string(CUEPLAY_MEDIA_DIR) + "/counter_720p_10s.mp4";
const std::string SMALL_CLIP = std::string(CUEPLAY_MEDIA_DIR) + "/counter_2s.mp4";
constexpr double CLIP_SECONDS = 10.0;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds(const rusage& usage) {
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

struct ProcessRun {
    double wallSeconds = 0;
    double firstFrameSeconds = 0;  // when mpv said it showed its first frame
    double cpuSeconds = 0;
    bool ok = false;
};

ProcessRun RunMpv(std::vector<std::string> extra, const std::string& clip = CLIP) {
    std::vector<std::string> args = {"mpv", "--no-config", "--vo=null", "--ao=null",
                                     "--msg-level=all=no,cplayer=v"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(clip);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ProcessRun run;
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    auto start = Clock::now();
    pid_t pid;
    int spawned = posix_spawnp(&pid, "mpv", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
        if (run.firstFrameSeconds == 0 &&
            text.find("first video frame after restart shown") != std::string::npos)
            run.firstFrameSeconds = Seconds(Clock::now() - start);
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.wallSeconds = Seconds(Clock::now() - start);
    run.cpuSeconds = CpuSeconds(usage);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && run.firstFrameSeconds > 0;
    return run;
}

double SelfCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return CpuSeconds(usage);
}

// Runs the world's frame loop at about 60 Hz until `done` holds or `limit` seconds pass.
template <class Pred>
bool RunFrames(engine::World& world, Pred done, double limit) {
    auto start = Clock::now();
    auto next = start;
    while (Seconds(Clock::now() - start) < limit) {
        world.Frame();
        if (done())
            return true;
        next += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(next);
    }
    return false;
}

void Report(benchmark::State& state, double ours, double mpv) {
    state.counters["ours"] = ours;
    state.counters["mpv"] = mpv;
    state.counters["ratio"] = mpv > 0 ? ours / mpv : 0;
}

// CPU seconds the command spends starting and stopping without playing.
double MpvStartupCpu(const std::string& clip) {
    ProcessRun run = RunMpv({"--frames=0"}, clip);
    return run.cpuSeconds;
}

void ReportNet(benchmark::State& state, double ours, double mpvNet) {
    state.counters["mpv_net"] = mpvNet;
    state.counters["ratio_net"] = mpvNet > 0 ? ours / mpvNet : 0;
}

void FirstFrame(benchmark::State& state) {
    double oursTotal = 0, mpvTotal = 0;
    int runs = 0;
    for (auto _ : state) {
        double ours;
        {
            engine::World world;
            media::MediaBackend::Current().AudioOutput = false;
            bool ready = false;
            auto start = Clock::now();
            auto* player = world.CreateObject("Player")->AddComponent<media::MpvMediaPlayer>();
            player->OnEvent.Subscribe(
                [&](media::MediaPlayer&, media::MediaEventKind kind, media::MediaErrorCode) {
                    ready = ready || kind == media::MediaEventKind::FirstFrameReady;
                });
            player->OpenVideo(CLIP, true);
            // Polled as fast as possible: the frame loop's own pacing is not what is measured.
            while (!ready && Seconds(Clock::now() - start) < 10) {
                world.Frame();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (!ready) {
                state.SkipWithError("no first frame");
                return;
            }
            ours = Seconds(Clock::now() - start);
        }
        ProcessRun mpv = RunMpv({"--frames=1"});
        if (!mpv.ok) {
            state.SkipWithError("the mpv command failed");
            return;
        }
        state.SetIterationTime(ours);
        oursTotal += ours;
        mpvTotal += mpv.firstFrameSeconds;
        ++runs;
    }
    Report(state, oursTotal / runs * 1000, mpvTotal / runs * 1000);
}
BENCHMARK(FirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void CpuPerVideoSecond(benchmark::State& state) {
    for (auto _ : state) {
        double ours;
        {
            engine::World world;
            media::MediaBackend::Current().AudioOutput = false;
            auto* player = world.CreateObject("Player")->AddComponent<media::MpvMediaPlayer>();
            double cpuStart = SelfCpuSeconds();
            player->OpenVideo(CLIP, true);
            if (!RunFrames(
                    world, [&] { return player->IsFinished(); }, CLIP_SECONDS * 3)) {
                state.SkipWithError("playback did not finish");
                return;
            }
            ours = (SelfCpuSeconds() - cpuStart) / CLIP_SECONDS;
        }
        ProcessRun mpv = RunMpv({});
        if (!mpv.ok) {
            state.SkipWithError("the mpv command failed");
            return;
        }
        state.SetIterationTime(ours);
        Report(state, ours * 1000, mpv.cpuSeconds / CLIP_SECONDS * 1000);
        ReportNet(state, ours * 1000, (mpv.cpuSeconds - MpvStartupCpu(CLIP)) / CLIP_SECONDS * 1000);
    }
}
BENCHMARK(CpuPerVideoSecond)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void ChoiceRow(benchmark::State& state) {
    constexpr int PLAYERS = 4;
    constexpr double SECONDS = 4.0;
    for (auto _ : state) {
        double ours;
        {
            engine::World world;
            media::MediaBackend::Current().AudioOutput = false;
            std::vector<media::MpvMediaPlayer*> players;
            for (int i = 0; i < PLAYERS; ++i) {
                auto* p = world.CreateObject("Choice")->AddComponent<media::MpvMediaPlayer>();
                p->SetLooping(true);
                p->SetMuted(true);
                p->OpenVideo(SMALL_CLIP, true);
                players.push_back(p);
            }
            double cpuStart = SelfCpuSeconds();
            RunFrames(
                world, [] { return false; }, SECONDS);
            ours = (SelfCpuSeconds() - cpuStart) / SECONDS;
        }
        std::vector<ProcessRun> runs(PLAYERS);
        std::vector<std::thread> threads;
        for (int i = 0; i < PLAYERS; ++i)
            threads.emplace_back([&, i] { runs[i] = RunMpv({"--loop-file=1"}, SMALL_CLIP); });
        for (auto& t : threads)
            t.join();
        double mpv = 0;
        for (auto& run : runs) {
            if (!run.ok) {
                state.SkipWithError("the mpv command failed");
                return;
            }
            mpv += run.cpuSeconds;
        }
        state.SetIterationTime(ours);
        Report(state, ours * 1000, mpv / SECONDS * 1000);
        ReportNet(state, ours * 1000, (mpv - PLAYERS * MpvStartupCpu(SMALL_CLIP)) / SECONDS * 1000);
    }
}
BENCHMARK(ChoiceRow)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
