#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace cueplay::testing {

// A cpp-httplib server on 127.0.0.1 with a free port, running on its own thread for the life of
// the object. Routes are added through Server() before Start(). Given a certificate and key it
// speaks HTTPS instead.
class LoopbackServer {
  public:
    LoopbackServer() : _server(std::make_unique<httplib::Server>()) {}
    LoopbackServer(const std::string& certFile, const std::string& keyFile)
        : _server(std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str())),
          _scheme("https") {}
    ~LoopbackServer() { Stop(); }

    httplib::Server& Server() { return *_server; }

    void Start() {
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0)
            throw std::runtime_error("cannot bind a loopback port");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        for (int i = 0; i < 500 && !_server->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!_server->is_running())
            throw std::runtime_error("loopback server did not start");
    }

    void Stop() {
        stopping = true;
        if (_thread.joinable()) {
            _server->stop();
            _thread.join();
        }
    }

    int Port() const { return _port; }
    std::string Url(const std::string& path) const {
        return _scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }

    // Handlers that stall watch this so that stopping the server does not wait for them.
    std::atomic<bool> stopping{false};

  private:
    std::unique_ptr<httplib::Server> _server;
    std::string _scheme = "http";
    std::thread _thread;
    int _port = 0;
};

}  // namespace cueplay::testing
