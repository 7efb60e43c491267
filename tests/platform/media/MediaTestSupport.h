#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/MediaBackend.h"
#include "platform/media/MediaPlayer.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TestWorld.h"

namespace cueplay::media::testing {

// A clip the build made with ffmpeg (cmake/TestMedia.cmake). A missing one fails the test with
// what it looked for and where, rather than leaving the player to fail in some later, vaguer way.
inline std::string ClipPath(const std::string& name) {
    std::filesystem::path dir = cueplay::testing::BuildDir();
    std::string path = std::filesystem::absolute(dir / "media" / name).string();
    if (!std::filesystem::exists(path))
        ADD_FAILURE()
            << "The generated clip " << name << " is missing: looked for " << path << " (the build folder "
            << dir.string() << ", " << cueplay::testing::BuildDirOrigin()
            << "). Build the tree first (cmake --build), or set CUEPLAY_BUILD_DIR to the build folder.";
    return path;
}

inline std::string ShortClip() {
    return ClipPath("counter_2s.mp4");
}

constexpr double CLIP_DURATION_MS = 2000;
constexpr double FRAME_MS = 1000.0 / 30.0;

// A loopback port nothing listens on: bound to find a free one, then closed, so connecting to it
// is refused.
inline int ClosedLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

// mpv works in real time while the test world's clock is manual: step frames, giving mpv's threads
// a moment between them, until `done` holds or the wall-clock budget runs out.
inline bool PumpUntil(cueplay::testing::TestWorld& tw, const std::function<bool()>& done,
                      double seconds = 10) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        tw.Step();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

inline void PumpFor(cueplay::testing::TestWorld& tw, double seconds) {
    PumpUntil(
        tw, [] { return false; }, seconds);
}

// Everything a player reported, in order, with the thread it was reported on.
struct EventLog {
    struct Entry {
        MediaEventKind kind;
        MediaErrorCode code;
        std::thread::id thread;
    };
    std::vector<Entry> entries;

    void Attach(MediaPlayer& player) {
        player.OnEvent.Subscribe([this](MediaPlayer&, MediaEventKind kind, MediaErrorCode code) {
            entries.push_back({kind, code, std::this_thread::get_id()});
        });
    }
    bool Has(MediaEventKind kind) const { return Count(kind) > 0; }
    int Count(MediaEventKind kind) const {
        int n = 0;
        for (auto& e : entries)
            n += e.kind == kind;
        return n;
    }
    int IndexOf(MediaEventKind kind) const {
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].kind == kind)
                return static_cast<int>(i);
        }
        return -1;
    }
    std::string Describe() const {
        std::string text;
        for (auto& e : entries) {
            text += ToString(e.kind);
            if (e.code != MediaErrorCode::None)
                text += std::string("(") + ToString(e.code) + ")";
            text += " ";
        }
        return text;
    }
};

}  // namespace cueplay::media::testing
