#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cueplay::engine {

// An observer list. Handlers are called in subscription order over a snapshot, so a handler may
// subscribe or unsubscribe (itself or others) while the event is being raised; a handler removed
// during a raise is not called afterwards in that raise.
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id Subscribe(Handler handler) {
        Id id = ++_nextId;
        _handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    void Unsubscribe(Id id) {
        std::erase_if(_handlers, [id](const Entry& e) { return e.id == id; });
    }

    void Clear() { _handlers.clear(); }
    bool Empty() const { return _handlers.empty(); }
    size_t Count() const { return _handlers.size(); }

    void Invoke(Args... args) const {
        auto snapshot = _handlers;
        for (auto& entry : snapshot) {
            if (IsSubscribed(entry.id))
                (*entry.handler)(args...);
        }
    }

    bool IsSubscribed(Id id) const {
        for (auto& e : _handlers) {
            if (e.id == id)
                return true;
        }
        return false;
    }

  private:
    struct Entry {
        Id id;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> _handlers;
    Id _nextId = 0;
};

}  // namespace cueplay::engine
