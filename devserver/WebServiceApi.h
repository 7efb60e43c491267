#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "devserver/FormParams.h"
#include "devserver/MoodleStore.h"

namespace cueplay::devserver {

struct WebServiceAnswer {
    std::string Body;
    std::string ContentType;
    std::string Function;   // the wsfunction asked for
    std::string ErrorCode;  // empty on success
};

// Moodle's two web-service endpoints over the store. Answers always go out with HTTP status 200,
// errors included, as Moodle sends them.
class WebServiceApi {
  public:
    WebServiceApi(MoodleStore& store, std::function<std::int64_t()> clock)
        : _store(store), _clock(std::move(clock)) {}

    void SetSiteUrl(std::string url) { _siteUrl = std::move(url); }

    // /login/token.php: username, password, service.
    WebServiceAnswer Token(const ParamNode& params);
    // /webservice/rest/server.php: wstoken, wsfunction, moodlewsrestformat and the function's own
    // parameters. `problem` is set when a parameter name could not be read (an empty index). A
    // non-empty `injected` error code fails the call once the token has been checked, as a site
    // whose activity, record or permission is gone does.
    WebServiceAnswer Rest(const ParamNode& params, const std::string& problem,
                          const std::string& injected = {});

    void FailFunction(const std::string& function, const std::string& errorCode);

  private:
    MoodleStore& _store;
    std::function<std::int64_t()> _clock;
    std::string _siteUrl;
    std::map<std::string, std::string> _failures;  // function -> error code
    // One call at a time: a function's reads and writes must not interleave with another's.
    std::mutex _mutex;
};

}  // namespace cueplay::devserver
