#include "platform/engine/BrowserLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"

extern char** environ;

namespace cueplay::engine {
namespace {

std::mutex& OpenerMutex() {
    static std::mutex m;
    return m;
}

std::string& Opener() {
    static std::string program = "xdg-open";
    return program;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

bool BrowserLauncher::IsOpenable(const std::string& url, std::string& why) {
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else {
        why = "only http:// and https:// addresses are opened";
        return false;
    }
    for (unsigned char c : url) {
        // A browser would quietly drop or re-encode these; an address carrying them was not typed by
        // anyone who meant well.
        if (c < 0x20 || c == 0x7f || c == ' ') {
            why = "the address holds a blank or a control character";
            return false;
        }
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') {
        why = "the address names no host";
        return false;
    }
    return true;
}

void BrowserLauncher::SetOpenerProgram(std::string program) {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    Opener() = program.empty() ? std::string("xdg-open") : std::move(program);
}

std::string BrowserLauncher::OpenerProgram() {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    return Opener();
}

bool BrowserLauncher::Open(const std::string& url) {
    std::string why;
    if (!IsOpenable(url, why)) {
        Log::Error("Refusing to open '" + url + "' in the browser: " + why);
        return false;
    }
    std::string program = OpenerProgram();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener must not read the terminal the player was started from.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error("Could not open '" + url + "' in the browser: cannot start " + program);
        return false;
    }
    // Reaped in the background, so a browser that stays open leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    Log::Info("Opened in the browser: " + url);
    return true;
}

}  // namespace cueplay::engine
