#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Routine.h"
#include "platform/net/HttpRequest.h"

namespace cueplay::core {

// The one way the application issues an HTTP request and waits for it in a routine:
//
//     SimpleWebRequest request = SimpleWebRequest::Get(url);
//     co_await request.SendWebRequest();
//     if (request.IsNetworkError()) ... else use request.Response();
//
// The request must outlive the routine that sends it (a local of the waiting routine does). Its
// address is never logged: LMS addresses carry access tokens.
class SimpleWebRequest {
  public:
    enum class Method : int32_t {
        Get = 0,
        // A form body: for calls that carry credentials or tokens, which must not travel in the
        // address, where server and proxy logs would keep them.
        Post = 1,
    };

    static SimpleWebRequest Get(std::string url);
    static SimpleWebRequest PostForm(std::string url, net::FormFields fields);

    SimpleWebRequest(const SimpleWebRequest&) = delete;
    SimpleWebRequest& operator=(const SimpleWebRequest&) = delete;

    // Sends the request and finishes when it has completed, successfully or not; network failures
    // are not raised but left in IsNetworkError and Error.
    engine::Routine SendWebRequest();

    Method GetMethod() const { return _method; }
    const std::string& Url() const { return _url; }

    // Read these once the routine has finished.
    // True when no answer came (no connection, name resolution, TLS, time-out, aborted). An HTTP
    // error status is an answer: its page is in Response.
    bool IsNetworkError() const { return _platformRequest.IsNetworkError(); }
    const std::string& Error() const { return _platformRequest.Error(); }
    long Status() const { return _platformRequest.Status(); }
    // The address the answer came from (the request's own unless it was redirected). Requests carry
    // their tokens and passwords in the body, so the address may be shown.
    const std::string& EffectiveUrl() const {
        return _platformRequest.EffectiveUrl().empty() ? _url : _platformRequest.EffectiveUrl();
    }
    // The body as UTF-8 text: a byte-order mark is dropped and ill-formed bytes are replaced.
    std::string Response() const;

  private:
    SimpleWebRequest(Method method, std::string url, net::FormFields fields = {});

    Method _method;
    std::string _url;
    net::FormFields _fields;
    net::HttpRequest _platformRequest;
};

}  // namespace cueplay::core
