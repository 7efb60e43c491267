// The browser's HttpClient: every transfer is one fetch() of the page. The page's script moves the
// bytes as they arrive into a queue of its own; the Poll stage takes them from there once a frame,
// so completion is seen on the main thread between frames, as with libcurl on the desktop.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/engine/World.h"
#include "platform/net/HttpClient.h"

// clang-format off
EM_JS(int, cueplay_fetch_start, (const char* url, int post, const char* body, const char* contentType,
                                 int failOnHttpError, double connectSeconds, double stallSeconds), {
    const fetches = Module.cueplayFetches || (Module.cueplayFetches = { next: 1, running: new Map() });
    const id = fetches.next++;
    const state = { done: false, networkError: false, status: 0, error: "", chunks: [], queued: 0,
                    received: 0, total: 0, controller: new AbortController(), timer: 0, reason: "" };
    fetches.running.set(id, state);
    // fetch() has no time limits of its own: the connection gets connectSeconds to answer, then
    // the body may stall for stallSeconds between two pieces.
    const arm = (seconds, reason) => {
        clearTimeout(state.timer);
        state.timer = setTimeout(() => { state.reason = reason; state.controller.abort(); }, seconds * 1000);
    };
    const finish = (networkError, error) => {
        clearTimeout(state.timer);
        if (state.done) return;
        state.done = true;
        state.networkError = networkError;
        state.error = error;
    };
    const init = { method: post ? "POST" : "GET", signal: state.controller.signal, redirect: "follow",
                   credentials: "same-origin" };
    if (post) {
        init.body = UTF8ToString(body);
        const type = UTF8ToString(contentType);
        if (type) init.headers = { "Content-Type": type };
    }
    arm(connectSeconds, "Connection timed out");
    fetch(UTF8ToString(url), init).then(async (response) => {
        state.status = response.status;
        const length = Number(response.headers.get("Content-Length") || 0);
        state.total = length > 0 ? length : 0;
        if (response.status >= 400 && failOnHttpError) {
            state.controller.abort();
            finish(false, "HTTP " + response.status);
            return;
        }
        arm(stallSeconds, "Transfer stalled: no data for " + stallSeconds + " s");
        if (response.body) {
            const reader = response.body.getReader();
            for (;;) {
                const { done, value } = await reader.read();
                if (done) break;
                state.chunks.push(value);
                state.queued += value.length;
                state.received += value.length;
                arm(stallSeconds, "Transfer stalled: no data for " + stallSeconds + " s");
            }
        }
        finish(false, response.status >= 400 ? "HTTP " + response.status : "");
    }).catch((e) => {
        // A refused connection, a failed name lookup, a cross-origin answer without the headers
        // that allow it: the browser reports them all alike, as a TypeError.
        finish(true, state.reason || (e && e.message ? e.message : String(e)));
    });
    return id;
});

// Moves the queued bytes of a transfer into `out` (as many as `capacity`); returns how many.
EM_JS(int, cueplay_fetch_take, (int id, unsigned char* out, int capacity), {
    const state = Module.cueplayFetches.running.get(id);
    if (!state) return 0;
    let copied = 0;
    while (state.chunks.length && copied < capacity) {
        const chunk = state.chunks[0];
        const n = Math.min(chunk.length, capacity - copied);
        HEAPU8.set(chunk.subarray(0, n), out + copied);
        copied += n;
        if (n === chunk.length) state.chunks.shift(); else state.chunks[0] = chunk.subarray(n);
    }
    state.queued -= copied;
    return copied;
});

EM_JS(int, cueplay_fetch_queued, (int id), {
    const state = Module.cueplayFetches.running.get(id);
    return state ? state.queued : 0;
});

// 0 running, 1 answered, 2 no answer; the status, received and total byte counts go to `facts`.
EM_JS(int, cueplay_fetch_state, (int id, double* facts), {
    const state = Module.cueplayFetches.running.get(id);
    if (!state) return 2;
    HEAPF64[(facts >> 3) + 0] = state.status;
    HEAPF64[(facts >> 3) + 1] = state.received;
    HEAPF64[(facts >> 3) + 2] = state.total;
    if (!state.done || state.queued) return 0;
    return state.networkError ? 2 : 1;
});

EM_JS(char*, cueplay_fetch_error, (int id), {
    const state = Module.cueplayFetches.running.get(id);
    const text = state ? state.error : "Request lost";
    const size = lengthBytesUTF8(text) + 1;
    const p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});

EM_JS(void, cueplay_fetch_release, (int id, int abort), {
    const state = Module.cueplayFetches.running.get(id);
    if (!state) return;
    clearTimeout(state.timer);
    if (abort && !state.done) state.controller.abort();
    Module.cueplayFetches.running.delete(id);
});
// clang-format on

namespace cueplay::net {

struct HttpClient::Impl {
    std::unordered_map<int, std::shared_ptr<detail::Transfer>> running;
    std::string buffer = std::string(256 * 1024, '\0');

    static std::string ErrorText(int id) {
        char* text = cueplay_fetch_error(id);
        std::string out = text ? text : "";
        std::free(text);
        return out;
    }

    void Finish(int id, detail::Transfer& t, bool networkError, std::string error) {
        cueplay_fetch_release(id, networkError ? 1 : 0);
        t.handle = nullptr;
        t.networkError = networkError;
        t.error = std::move(error);
        t.done = true;
        t.OnFinished();
    }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    _world = engine::World::Current();
    if (_world)
        _stageId = _world->AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

HttpClient::~HttpClient() {
    if (_world && _stageId)
        _world->RemoveStage(_stageId);
    while (!_impl->running.empty()) {
        auto it = _impl->running.begin();
        Cancel(*it->second, "Request aborted: the application is shutting down");
    }
}

void HttpClient::Start(const std::shared_ptr<detail::Transfer>& transfer) {
    detail::Transfer& t = *transfer;
    const detail::TransferOptions& o = t.options;
    t.started = true;
    // The browser decides compression, buffer sizes and certificate checks itself; the limits
    // are the transfer's own or the client's defaults, taken when it starts.
    double connectSeconds = o.connectSeconds > 0 ? o.connectSeconds : _connectSeconds;
    double stallSeconds = o.stallSeconds > 0 ? o.stallSeconds : _stallSeconds;
    int id = cueplay_fetch_start(o.url.c_str(), o.post ? 1 : 0, o.postBody.c_str(), o.contentType.c_str(),
                                 o.failOnHttpError ? 1 : 0, connectSeconds, stallSeconds);
    t.handle = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    _impl->running.emplace(id, transfer);
}

void HttpClient::Cancel(detail::Transfer& transfer, const std::string& reason) {
    int id = static_cast<int>(reinterpret_cast<intptr_t>(transfer.handle));
    auto it = id ? _impl->running.find(id) : _impl->running.end();
    if (it == _impl->running.end())
        return;
    std::shared_ptr<detail::Transfer> keep = it->second;
    _impl->running.erase(it);
    _impl->Finish(id, transfer, true, reason);
}

void HttpClient::Poll() {
    // A snapshot: finishing a transfer may start or cancel others.
    std::vector<std::pair<int, std::shared_ptr<detail::Transfer>>> now(_impl->running.begin(),
                                                                       _impl->running.end());
    for (auto& [id, transfer] : now) {
        if (!_impl->running.count(id))
            continue;
        detail::Transfer& t = *transfer;
        bool refused = false;
        while (cueplay_fetch_queued(id) > 0) {
            int n = cueplay_fetch_take(id, reinterpret_cast<unsigned char*>(_impl->buffer.data()),
                                       static_cast<int>(_impl->buffer.size()));
            if (n <= 0)
                break;
            if (!t.OnData(std::string_view(_impl->buffer.data(), static_cast<size_t>(n)))) {
                refused = true;
                break;
            }
        }
        double facts[3] = {0, 0, 0};
        int state = cueplay_fetch_state(id, facts);
        t.status = static_cast<long>(facts[0]);
        t.bytesNow = facts[1];
        t.bytesTotal = facts[2];
        if (refused) {
            _impl->running.erase(id);
            _impl->Finish(id, t, true, t.sinkError.empty() ? "Write error" : t.sinkError);
        } else if (state != 0) {
            _impl->running.erase(id);
            _impl->Finish(id, t, state == 2, Impl::ErrorText(id));
        }
    }
}

size_t HttpClient::ActiveCount() const {
    return _impl->running.size();
}

}  // namespace cueplay::net
