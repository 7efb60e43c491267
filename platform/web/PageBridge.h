#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cueplay::web {

// The hosting web page, seen from the application. Outwards: evaluate a script text in the page
// (nothing comes back). Inwards: the page calls a named application object's method with one
// string; calls are queued as they arrive and delivered on the main thread between frames, in
// the order they came. Only a web build has a page; elsewhere Instance() is null.
class PageBridge {
  public:
    using Receiver = std::function<void(const std::string& argument)>;

    virtual ~PageBridge() = default;

    virtual void Evaluate(const std::string& script) = 0;

    // A receiver for calls to object.method; returns an id for Unregister. A component that
    // registers must unregister when it is destroyed.
    int Register(const std::string& object, const std::string& method, Receiver receiver);
    void Unregister(int id);

    // A call from the page. Safe from any thread; delivered by DeliverPending.
    void Post(const std::string& object, const std::string& method, const std::string& argument);
    // Runs the queued calls (the Poll stage does this each frame); returns how many were queued.
    // A call nobody receives is dropped with a warning that names the target, not the argument,
    // which may carry learner data.
    size_t DeliverPending();

    // The current world's bridge, or null.
    static PageBridge* Instance();
    // Installs the bridge for the current world and has it delivered to each frame.
    static void SetInstance(std::unique_ptr<PageBridge> bridge);

  private:
    struct Entry {
        int id;
        std::string object;
        std::string method;
        Receiver receiver;
    };
    struct Call {
        std::string object;
        std::string method;
        std::string argument;
    };
    std::vector<Entry> _receivers;
    int _nextId = 1;
    std::mutex _queueMutex;
    std::vector<Call> _queue;
};

// The page of a test: remembers every script evaluated; the test plays the page by Post().
class FakePageBridge : public PageBridge {
  public:
    void Evaluate(const std::string& script) override { _scripts.push_back(script); }
    const std::vector<std::string>& Scripts() const { return _scripts; }
    void ClearScripts() { _scripts.clear(); }

  private:
    std::vector<std::string> _scripts;
};

}  // namespace cueplay::web
