/*
 * Holds one HTTP request and collects its whole response body in memory. Get, Head and PostForm
 * only fill in the options; nothing goes out until Send hands the transfer to the HttpClient. The
 * client then writes the outcome into that shared transfer, where the getters read it, so callers
 * poll IsDone first.
 */
#include "platform/net/HttpRequest.h"

#include "platform/codec/PercentEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Transfer.h"

namespace cueplay::net {

class HttpRequest::BodyTransfer : public detail::Transfer {
  public:
    std::string body;
    // Called once per arriving chunk; what came in before a failure or cancel stays in body.
    bool OnData(std::string_view bytes) override {
        body.append(bytes);
        return true;
    }
};

namespace {
// The getters return references, so the fallback for a request without a transfer must outlive the
// call.
const std::string EMPTY;
}

HttpRequest::HttpRequest() = default;
HttpRequest::HttpRequest(std::shared_ptr<BodyTransfer> transfer) : _transfer(std::move(transfer)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;

// The client holds its own reference to a running transfer, so dropping ours without Cancel would
// let it run on.
HttpRequest& HttpRequest::operator=(HttpRequest&& other) noexcept {
    if (this != &other) {
        Cancel();
        _transfer = std::move(other._transfer);
    }
    return *this;
}

HttpRequest::~HttpRequest() {
    Cancel();
}

HttpRequest HttpRequest::Get(std::string url) {
    auto transfer = std::make_shared<BodyTransfer>();
    transfer->options.url = std::move(url);
    return HttpRequest(std::move(transfer));
}

HttpRequest HttpRequest::Head(std::string url) {
    auto transfer = std::make_shared<BodyTransfer>();
    transfer->options.url = std::move(url);
    transfer->options.headOnly = true;
    return HttpRequest(std::move(transfer));
}

HttpRequest HttpRequest::PostForm(std::string url, const FormFields& fields) {
    auto transfer = std::make_shared<BodyTransfer>();
    transfer->options.url = std::move(url);
    transfer->options.post = true;
    transfer->options.postBody = EncodeForm(fields);
    transfer->options.contentType = "application/x-www-form-urlencoded";
    return HttpRequest(std::move(transfer));
}

// The fields a="x y" and b="1&2" give "a=x%20y&b=1%262"; no fields give an empty body.
std::string HttpRequest::EncodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty())
            body += '&';
        // The RFC 3986 unreserved set stays, everything else is "%XX" in uppercase hex.
        body += codec::PercentEncoding::Encode(name);
        body += '=';
        body += codec::PercentEncoding::Encode(value);
    }
    return body;
}

// Has no effect once sent, as the client reads the options at the start. Zero or less selects the
// client's default.
void HttpRequest::SetTimeouts(double connectSeconds, double stallSeconds) {
    if (_transfer && !_transfer->started) {
        _transfer->options.connectSeconds = connectSeconds;
        _transfer->options.stallSeconds = stallSeconds;
    }
}

void HttpRequest::Send() {
    if (!_transfer || _transfer->started)
        return;
    HttpClient* client = HttpClient::Instance();
    if (!client) {
        // Sets by hand what the client would have set, so a caller waiting on IsDone still gets an
        // answer.
        _transfer->started = true;
        _transfer->done = true;
        _transfer->networkError = true;
        _transfer->error = "No network service is running";
        return;
    }
    client->Start(_transfer);
}

void HttpRequest::Cancel() {
    if (!_transfer || !_transfer->started || _transfer->done)
        return;
    // Existing rather than Instance, so that a cancel during teardown does not create a client.
    if (HttpClient* client = HttpClient::Existing())
        client->Cancel(*_transfer, "Request cancelled");
}

bool HttpRequest::IsSent() const {
    return _transfer && _transfer->started;
}
// True without a transfer, but false for a request that was built and not yet sent.
bool HttpRequest::IsDone() const {
    return !_transfer || _transfer->done;
}
// An HTTP 404 is not a network error: it shows in Status and Error.
bool HttpRequest::IsNetworkError() const {
    return _transfer && _transfer->networkError;
}
long HttpRequest::Status() const {
    return _transfer ? _transfer->status : 0;
}
const std::string& HttpRequest::Error() const {
    return _transfer ? _transfer->error : EMPTY;
}
const std::string& HttpRequest::Body() const {
    return _transfer ? _transfer->body : EMPTY;
}
const std::string& HttpRequest::Url() const {
    return _transfer ? _transfer->options.url : EMPTY;
}
const std::string& HttpRequest::EffectiveUrl() const {
    return _transfer ? _transfer->effectiveUrl : EMPTY;
}

}  // namespace cueplay::net
