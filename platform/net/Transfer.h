#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cueplay::net::detail {

struct TransferOptions {
    std::string url;
    bool post = false;
    std::string postBody;
    std::string contentType;
    // 0: the client's default (HttpClient::SetDefaultTimeouts).
    double connectSeconds = 0.0;
    // A transfer that moves no byte for this long is abandoned, so a dead server cannot hold a
    // routine forever; a slow but live one keeps going. 0: the client's default.
    double stallSeconds = 0.0;
    // Downloads treat an HTTP error status as a failure and keep its page out of the file.
    bool failOnHttpError = false;
    bool acceptCompressed = true;
    bool headOnly = false;        // a HEAD request: the status and no body
    long receiveBufferBytes = 0;  // 0: libcurl's default
};

// One transfer as the client drives it. Subclasses decide where the bytes go; the client fills
// in the outcome and calls OnFinished once, on the main thread, from its poll.
class Transfer {
  public:
    virtual ~Transfer() = default;

    TransferOptions options;

    bool started = false;
    bool done = false;
    bool networkError = false;
    long status = 0;
    std::string error;
    std::string effectiveUrl;  // the address the answer came from, after any redirects
    double bytesNow = 0.0;
    double bytesTotal = 0.0;  // 0 while the size is unknown
    double bytesSent = 0.0;   // of the request body

    // Returns false to abort the transfer; set `sinkError` to say why.
    virtual bool OnData(std::string_view bytes) = 0;
    virtual void OnFinished() {}

    std::string sinkError;
    void* handle = nullptr;  // the client's easy handle while the transfer runs
};

}  // namespace cueplay::net::detail
