#pragma once

#include <string>

namespace cueplay::core {
class SimpleWebRequest;
}

namespace cueplay::lms {

// What became of one request to the Moodle site, sorted the way the routines act on it: an answer
// to read, a site that could not be reached or is in trouble (try again later), or Moodle's own
// refusal. Moodle sends its errors with HTTP 200, so the body decides between the last two.
class SiteAnswer {
  public:
    enum class Kind {
        Answered,      // a readable answer (JSON) that is no Moodle error
        NoAnswer,      // no connection, name resolution, TLS, time-out, a body cut short
        ServerError,   // HTTP 5xx, 408 or 429: the site or a proxy in front of it is in trouble
        HttpRefused,   // any other HTTP error status: the address is wrong, or barred by a proxy
        Unreadable,    // HTTP success, but the body is not JSON (a portal page, garbage)
        TokenExpired,  // Moodle: "invalidtoken" or "accessexception"; a new login mends it
        MoodleError,   // any other Moodle error answer
    };

    // Read once the request has finished.
    static SiteAnswer Of(const core::SimpleWebRequest& request);

    Kind Type() const { return _kind; }
    bool Is(Kind kind) const { return _kind == kind; }
    const std::string& Body() const { return _body; }
    long Status() const { return _status; }
    // Moodle's error code and message of an error answer.
    const std::string& ErrorCode() const { return _errorCode; }
    const std::string& Message() const { return _message; }
    // Where the request ended up (after redirects), and why no answer came, for whoever sets the
    // site up; the learner is told less.
    const std::string& Address() const { return _address; }
    const std::string& TransportError() const { return _transportError; }

    // A result written with this outcome may be sent again later and succeed: the site was not
    // reached or is in trouble, or the token has to be renewed by a login. Only Moodle's own
    // refusal of the write (the SCO deleted, the learner unenrolled, the activity closed) never
    // succeeds; its database errors and maintenance mode pass.
    bool WorthRetrying() const;
    // For the trouble kinds (no answer, server error, refusal by status, unreadable): a text that
    // tells the learner what happened without blaming their input; `noAnswer` for NoAnswer (the
    // caller's established wording). Empty for the other kinds.
    std::string TroubleText(const std::string& noAnswer) const;
    // One line for the log; never quotes the body.
    std::string Describe() const;

  private:
    Kind _kind = Kind::NoAnswer;
    long _status = 0;
    std::string _address;
    std::string _body;
    std::string _transportError;
    std::string _errorCode;
    std::string _message;
};

}  // namespace cueplay::lms
