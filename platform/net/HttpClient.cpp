#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace cueplay::net {
namespace {

struct GlobalInit {
    GlobalInit() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t WriteCallback(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<detail::Transfer*>(user);
    size_t bytes = size * count;
    return transfer->OnData(std::string_view(data, bytes)) ? bytes : 0;
}

bool IsHttps(const std::string& url) {
    constexpr std::string_view SCHEME = "https://";
    return url.size() >= SCHEME.size() &&
           std::equal(SCHEME.begin(), SCHEME.end(), url.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

int ProgressCallback(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
    auto* transfer = static_cast<detail::Transfer*>(user);
    transfer->bytesTotal = static_cast<double>(dlTotal);
    transfer->bytesNow = static_cast<double>(dlNow);
    transfer->bytesSent = static_cast<double>(ulNow);
    return 0;
}

using Clock = std::chrono::steady_clock;

}  // namespace

struct HttpClient::Impl {
    struct Running {
        std::shared_ptr<detail::Transfer> transfer;
        curl_slist* headers = nullptr;
        std::vector<char> errorBuffer = std::vector<char>(CURL_ERROR_SIZE, '\0');
        // The stall watch: when a byte last moved either way, and the transfer's own limit (0:
        // the client's default at the time).
        double bytesMoved = 0.0;
        Clock::time_point lastMove = Clock::now();
        double stallSeconds = 0.0;
    };

    CURLM* multi = nullptr;
    std::unordered_map<CURL*, Running> running;

    void Finish(CURL* easy, CURLcode code) {
        auto it = running.find(easy);
        if (it == running.end())
            return;
        Running entry = std::move(it->second);
        running.erase(it);
        detail::Transfer& t = *entry.transfer;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        t.status = status;
        char* effective = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            t.effectiveUrl = effective;
        if (code == CURLE_OK) {
            t.networkError = false;
            if (status >= 400)
                t.error = "HTTP " + std::to_string(status);
        } else if (code == CURLE_HTTP_RETURNED_ERROR) {
            // Only transfers that asked for it fail on a status; that is the server's answer, not
            // a broken connection.
            t.networkError = false;
            t.error = "HTTP " + std::to_string(status);
        } else {
            t.networkError = true;
            if (code == CURLE_WRITE_ERROR && !t.sinkError.empty())
                t.error = t.sinkError;
            else if (code == CURLE_UNSUPPORTED_PROTOCOL && t.options.post && IsHttps(t.options.url))
                t.error = "The site redirected to an address without encryption; the form was not sent there";
            else if (entry.errorBuffer[0] != '\0')
                t.error = entry.errorBuffer.data();
            else
                t.error = curl_easy_strerror(code);
        }
        Release(easy, entry);
        t.done = true;
        t.OnFinished();
    }

    void Release(CURL* easy, Running& entry) {
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);
        curl_slist_free_all(entry.headers);
        entry.transfer->handle = nullptr;
    }
};

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    static GlobalInit init;
    _impl->multi = curl_multi_init();
    _world = engine::World::Current();
    if (_world)
        _stageId = _world->AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

HttpClient::~HttpClient() {
    if (_world && _stageId)
        _world->RemoveStage(_stageId);
    while (!_impl->running.empty()) {
        auto it = _impl->running.begin();
        Cancel(*it->second.transfer, "Request aborted: the application is shutting down");
    }
    curl_multi_cleanup(_impl->multi);
}

void HttpClient::Start(const std::shared_ptr<detail::Transfer>& transfer) {
    detail::Transfer& t = *transfer;
    const detail::TransferOptions& o = t.options;
    t.started = true;
    CURL* easy = curl_easy_init();
    Impl::Running entry;
    entry.transfer = transfer;

    curl_easy_setopt(easy, CURLOPT_URL, o.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "cueplay/" CUEPLAY_VERSION);
    double connectSeconds = o.connectSeconds > 0 ? o.connectSeconds : _connectSeconds;
    double stallSeconds = o.stallSeconds > 0 ? o.stallSeconds : _stallSeconds;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::max(1L, static_cast<long>(connectSeconds * 1000)));
    // The stall is watched in Poll, to the frame (libcurl counts it in whole seconds, and only
    // once the request is sent); libcurl's own watch of the limit in force now stays as a backstop.
    entry.stallSeconds = o.stallSeconds;
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(stallSeconds)) + 1);
    if (o.acceptCompressed)
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (o.failOnHttpError)
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    if (o.receiveBufferBytes > 0)
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, o.receiveBufferBytes);
    if (o.post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(o.postBody.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, o.postBody.c_str());
        // A form posted to an address that redirects (http to https, a missing "www.") must reach
        // the new address as the same POST with its body. Turned into a GET, as browsers do on 301,
        // 302 and 303, it arrives without its parameters, and Moodle answers "missingparam".
        curl_easy_setopt(easy, CURLOPT_POSTREDIR, static_cast<long>(CURL_REDIR_POST_ALL));
        // A form sent over TLS carries a password or a token: no redirect may send it on in the clear.
        if (IsHttps(o.url))
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        if (!o.contentType.empty())
            entry.headers = curl_slist_append(entry.headers, ("Content-Type: " + o.contentType).c_str());
    }
    if (entry.headers)
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, entry.headers);
    if (o.headOnly)
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteCallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &ProgressCallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, entry.errorBuffer.data());

    t.handle = easy;
    _impl->running.emplace(easy, std::move(entry));
    CURLMcode added = curl_multi_add_handle(_impl->multi, easy);
    if (added != CURLM_OK) {
        auto it = _impl->running.find(easy);
        _impl->Release(easy, it->second);
        _impl->running.erase(it);
        t.networkError = true;
        t.error = curl_multi_strerror(added);
        t.done = true;
        t.OnFinished();
    }
}

void HttpClient::Cancel(detail::Transfer& transfer, const std::string& reason) {
    auto* easy = static_cast<CURL*>(transfer.handle);
    auto it = easy ? _impl->running.find(easy) : _impl->running.end();
    if (it == _impl->running.end())
        return;
    // Keep the transfer alive through OnFinished even if the entry held the last reference.
    std::shared_ptr<detail::Transfer> keep = it->second.transfer;
    _impl->Release(easy, it->second);
    _impl->running.erase(it);
    transfer.networkError = true;
    transfer.error = reason;
    transfer.done = true;
    transfer.OnFinished();
}

void HttpClient::Poll() {
    if (_impl->running.empty())
        return;
    int stillRunning = 0;
    curl_multi_perform(_impl->multi, &stillRunning);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(_impl->multi, &left)) {
        if (msg->msg == CURLMSG_DONE)
            _impl->Finish(msg->easy_handle, msg->data.result);
    }
    // A server that takes the request and then sends nothing (or stops halfway) must not hold a
    // routine for ever; a slow one that keeps sending goes on.
    Clock::time_point now = Clock::now();
    std::vector<std::pair<std::shared_ptr<detail::Transfer>, double>> stalled;
    for (auto& [easy, entry] : _impl->running) {
        double moved = entry.transfer->bytesNow + entry.transfer->bytesSent;
        if (moved != entry.bytesMoved) {
            entry.bytesMoved = moved;
            entry.lastMove = now;
            continue;
        }
        double limit = entry.stallSeconds > 0 ? entry.stallSeconds : _stallSeconds;
        if (std::chrono::duration<double>(now - entry.lastMove).count() >= limit)
            stalled.emplace_back(entry.transfer, limit);
    }
    // Cancel finds each transfer afresh, so one that is gone meanwhile is left alone.
    for (const auto& [transfer, limit] : stalled) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", limit);
        Cancel(*transfer, std::string("Timed out: the server sent nothing for ") + seconds + " s");
    }
}

size_t HttpClient::ActiveCount() const {
    return _impl->running.size();
}

}  // namespace cueplay::net
