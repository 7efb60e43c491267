#pragma once

#include <memory>
#include <string>

#include "platform/net/Transfer.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::net {

// Runs every HTTP transfer of the world on one libcurl multi handle, advanced once per frame
// from the Poll stage: no thread of ours, and completion is only ever seen on the main thread.
// Created on first use as a world service; tearing the world down cancels what is still running.
class HttpClient {
  public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The current world's client, created on first use; null without a world.
    static HttpClient* Instance();
    // The current world's client if one was ever created (so tearing down never creates one).
    static HttpClient* Existing();

    // Time-outs of the transfers that set none of their own: to connect (taken when a transfer
    // starts), and without a single byte moving (watched against the value in force, so a change
    // reaches running transfers too). The defaults suit a phone on a poor network; a tool or a
    // test may shorten them.
    static constexpr double DEFAULT_CONNECT_SECONDS = 15.0;
    static constexpr double DEFAULT_STALL_SECONDS = 30.0;
    void SetDefaultTimeouts(double connectSeconds, double stallSeconds);
    double DefaultConnectSeconds() const { return _connectSeconds; }
    double DefaultStallSeconds() const { return _stallSeconds; }

    void Start(const std::shared_ptr<detail::Transfer>& transfer);
    // Stops a running transfer; it finishes at once as a network error with `reason`.
    void Cancel(detail::Transfer& transfer, const std::string& reason);
    // Moves every transfer on and finishes the completed ones. The Poll stage calls it each frame;
    // tools without a frame loop may call it themselves.
    void Poll();
    size_t ActiveCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    engine::World* _world = nullptr;
    int _stageId = 0;
    double _connectSeconds = DEFAULT_CONNECT_SECONDS;
    double _stallSeconds = DEFAULT_STALL_SECONDS;
};

}  // namespace cueplay::net
