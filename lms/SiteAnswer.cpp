/*
 * Sorts a finished web request into one kind by testing from the outside in: transport, HTTP
 * status, whether the body is JSON, and whether that JSON carries an error code. Of sets the kind
 * and the fields that go with it; the other methods only read them, to decide on a later resend,
 * to word a text for the learner or to write a log line.
 */
#include "lms/SiteAnswer.h"

#include <nlohmann/json.hpp>

#include "core/SimpleWebRequest.h"

namespace cueplay::lms {
namespace {

using Json = nlohmann::json;

// A missing field and a field of another type both give empty text, so an oddly shaped answer does
// not throw.
std::string StringField(const Json& object, const char* name) {
    auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool IsServerTrouble(long status) {
    return status >= 500 || status == 408 || status == 429;
}

}  // namespace

SiteAnswer SiteAnswer::Of(const core::SimpleWebRequest& request) {
    SiteAnswer answer;
    answer._status = request.Status();
    answer._address = request.EffectiveUrl();
    // Tested before the status, so that an answer which broke off is not judged by the status it
    // began with. The body stays empty in this case.
    if (request.IsNetworkError()) {
        answer._kind = Kind::NoAnswer;
        answer._transportError = request.Error();
        return answer;
    }
    answer._body = request.Response();
    if (answer._status >= 400) {
        // For example, 503 and 429 become ServerError, while 403 and 404 become HttpRefused. The
        // body is kept but not parsed.
        answer._kind = IsServerTrouble(answer._status) ? Kind::ServerError : Kind::HttpRefused;
        return answer;
    }
    Json parsed = Json::parse(answer._body, nullptr, false);
    // An empty body is not valid JSON either and ends here.
    if (parsed.is_discarded()) {
        answer._kind = Kind::Unreadable;
        return answer;
    }
    answer._kind = Kind::Answered;
    // The key alone marks an error: an errorcode that is not text still gives MoodleError, with an
    // empty code. Arrays and plain values, null included, stay Answered.
    if (parsed.is_object() && parsed.contains("errorcode")) {
        answer._errorCode = StringField(parsed, "errorcode");
        answer._message = StringField(parsed, "message");
        if (answer._message.empty())
            answer._message = StringField(parsed, "error");  // the token endpoint's form
        answer._kind = answer._errorCode == "invalidtoken" || answer._errorCode == "accessexception"
                           ? Kind::TokenExpired
                           : Kind::MoodleError;
    }
    return answer;
}

// False comes only from a MoodleError whose code is not one of the three listed. Answered gives
// true as well, so the kind must be checked to learn whether the write went through.
bool SiteAnswer::WorthRetrying() const {
    switch (_kind) {
        case Kind::MoodleError:
            // The site's own passing trouble, not a verdict on the write.
            return _errorCode == "dmlreadexception" || _errorCode == "dmlwriteexception" ||
                   _errorCode == "sitemaintenance";
        case Kind::Answered:
        case Kind::NoAnswer:
        case Kind::ServerError:
        case Kind::HttpRefused:
        case Kind::Unreadable:
        case Kind::TokenExpired:
            // A refusal by status or an unreadable page comes from in front of Moodle and would
            // stop every write alike; the write itself may well be good.
            return true;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new kind is not handled.
    return true;
}

std::string SiteAnswer::TroubleText(const std::string& noAnswer) const {
    switch (_kind) {
        case Kind::NoAnswer:
            return noAnswer;
        case Kind::ServerError:
            return "The site is not working properly at the moment (HTTP " + std::to_string(_status) +
                   "). Please try again later.";
        case Kind::HttpRefused:
            return "The site refused the request (HTTP " + std::to_string(_status) +
                   "). Please try again later, or ask for the site's address to be checked.";
        case Kind::Unreadable:
            return "The site sent an answer that could not be read. Please try again later.";
        case Kind::Answered:
        case Kind::TokenExpired:
        case Kind::MoodleError:
            break;
    }
    return {};
}

std::string SiteAnswer::Describe() const {
    switch (_kind) {
        case Kind::Answered:
            return "answered";
        case Kind::NoAnswer:
            return "no answer: " + _transportError;
        case Kind::ServerError:
        case Kind::HttpRefused:
            return "HTTP " + std::to_string(_status);
        case Kind::Unreadable:
            // A size of 0 tells an empty reply from a page of some other content.
            return "an answer that is not JSON (" + std::to_string(_body.size()) + " bytes)";
        case Kind::TokenExpired:
        case Kind::MoodleError:
            // Gives the code with the message in brackets, or the code alone when there is no
            // message.
            return _errorCode + (_message.empty() ? "" : " (" + _message + ")");
    }
    return {};
}

}  // namespace cueplay::lms
