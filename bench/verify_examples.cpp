// How long `cueplay verify` takes for each example module, against the length of the module's
// videos: the whole program, run as an author's CI runs it, with its JSON report read back.
//
//   video      seconds of video the module plays (each video counted once)
//   wall       wall-clock seconds the command took, download and lint included
//   cpu        CPU seconds (user + system) of the command
//   training / test   the seconds the report gives the steps of each run
//   ratio      wall / video: below 1, verifying is quicker than watching the videos once
//
// Usage: bench_verify_examples [ROUNDS]   (default 1; the figures of every round are printed)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Figures {
    bool ok = false;
    double wall = 0;
    double cpu = 0;
    double video = 0;
    double training = 0;
    double test = 0;
};

double CpuSeconds(const rusage& usage) {
    return static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) / 1e6 +
           static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6;
}

Figures Verify(const std::string& module, const std::string& report) {
    std::vector<std::string> args = {CUEPLAY_EXE, "verify", "--content-host", EXAMPLE_HOST,
                                     "--module",  module,   "--report",       report};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return f;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    f.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    f.cpu = CpuSeconds(usage);
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(report);
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded())
        return f;
    f.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && json.value("passed", false);
    f.video = json.value("videoSeconds", 0.0);
    for (const auto& step : json["steps"]) {
        f.training += step["training"].value("seconds", 0.0);
        f.test += step["test"].value("seconds", 0.0);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    const std::string report = (std::filesystem::temp_directory_path() / "bench-verify-report.json").string();
    std::printf("%-14s %8s %8s %8s %9s %8s %7s %s\n", "module", "video", "wall", "cpu", "training", "test",
                "ratio", "result");
    bool all = true;
    for (int round = 0; round < rounds; ++round) {
        for (const char* module : {"returnfilter", "pumpseal"}) {
            Figures f = Verify(module, report);
            all = all && f.ok;
            std::printf("%-14s %8.1f %8.1f %8.1f %9.1f %8.1f %7.2f %s\n", module, f.video, f.wall, f.cpu,
                        f.training, f.test, f.video > 0 ? f.wall / f.video : 0.0,
                        f.ok ? "verified" : "FAILED");
            std::fflush(stdout);
        }
    }
    std::filesystem::remove(report);
    return all ? 0 : 1;
}
