#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cueplay::net {

namespace detail {
class Transfer;
}

using FormFields = std::vector<std::pair<std::string, std::string>>;

// One HTTP request, awaited from a routine: `request.Send(); co_await request;`. It is a
// pollable (IsDone), finished by the world's HttpClient on the main thread.
//
// Outcome: IsNetworkError() is true only when no answer came (no connection, name resolution,
// TLS, time-out, a body cut short, cancel). A server's error status is an answer: Status() holds
// it, Body() holds its page and Error() says "HTTP <status>". Redirects are followed; TLS
// certificates and host names are verified.
//
// Destroying a request that is still running cancels it, so a routine or component that goes
// away takes its transfer with it.
class HttpRequest {
  public:
    static HttpRequest Get(std::string url);
    // Asks for the status only (HEAD): whether a file is there without fetching it.
    static HttpRequest Head(std::string url);
    // A POST with an application/x-www-form-urlencoded body; names and values are escaped here.
    static HttpRequest PostForm(std::string url, const FormFields& fields);
    // The body the form above sends: name=value pairs joined with "&", RFC 3986 escaping.
    static std::string EncodeForm(const FormFields& fields);

    HttpRequest();
    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    ~HttpRequest();

    // Limits for this request: time to connect, and time without a single byte moving.
    void SetTimeouts(double connectSeconds, double stallSeconds);

    // Starts the transfer (once; later calls do nothing). Without a world to run it, the request
    // finishes at once as a network error.
    void Send();
    // Stops a running request; it finishes as a network error "Request cancelled".
    void Cancel();

    bool IsSent() const;
    bool IsDone() const;
    bool IsNetworkError() const;
    long Status() const;  // 0 when no answer came
    const std::string& Error() const;
    const std::string& Body() const;
    const std::string& Url() const;
    // The last address asked once the request is done: Url() unless a redirect led elsewhere.
    const std::string& EffectiveUrl() const;

  private:
    class BodyTransfer;
    explicit HttpRequest(std::shared_ptr<BodyTransfer> transfer);
    std::shared_ptr<BodyTransfer> _transfer;
};

}  // namespace cueplay::net
