/*
 * Answers token requests and REST function calls, turning failures in the store or in a function
 * into an error body and code. Token checks the parameters, the login and the service before it
 * issues a token. Rest strips its control parameters, checks token, function and service in that
 * order, and only then runs the function on what remains. Both hold one mutex for the whole call,
 * shared with FailFunction, whose settings Rest consults.
 */
#include "devserver/WebServiceApi.h"

#include "devserver/FunctionCatalog.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ParamReader.h"
#include "platform/engine/Log.h"

namespace cueplay::devserver {
namespace {

// Null when the parameter is absent or was sent as an array; an empty value still counts as
// present. The pointer leads into `params`, so it must not be used after that node is removed.
const std::string* ScalarParam(const ParamNode& params, const char* name) {
    const ParamNode* node = params.Find(name);
    return node && !node->IsArray() ? &node->Value() : nullptr;
}

bool ServiceEnabled(const SeedSite& site, const std::string& service) {
    for (const auto& name : site.Services) {
        if (name == service)
            return true;
    }
    return false;
}

}  // namespace

WebServiceAnswer WebServiceApi::Token(const ParamNode& params) {
    std::lock_guard lock(_mutex);
    WebServiceAnswer answer;
    answer.ContentType = MoodleFormat::JSON_TYPE;
    auto fail = [&](const std::string& message, const std::string& code) {
        answer.Body = MoodleFormat::TokenErrorJson(message, code);
        answer.ErrorCode = code;
        return answer;
    };
    // Reports the first one missing, in this order. Passing the loop is what allows the three
    // results below to be dereferenced unchecked.
    for (const char* name : {"username", "password", "service"}) {
        if (!ScalarParam(params, name))
            return fail(std::string("A required parameter (") + name + ") was missing", "missingparam");
    }
    const std::string& username = *ScalarParam(params, "username");
    const std::string& password = *ScalarParam(params, "password");
    const std::string& service = *ScalarParam(params, "service");
    try {
        // The login is checked before the service, so a wrong password gives "invalidlogin" even
        // when the service is unknown too.
        auto user = _store.Authenticate(username, password);
        if (!user)
            return fail("Invalid login, please try again", "invalidlogin");
        SeedSite site = _store.Site();
        if (!ServiceEnabled(site, service))
            return fail("Web service is not available (it doesn't exist or might be disabled)",
                        "servicenotavailable");
        Json body;
        body["token"] = _store.IssueToken(*user, service, password, _clock(), site.TokenLifetimeSeconds);
        body["privatetoken"] = nullptr;
        answer.Body = MoodleFormat::ToJson(body);
        return answer;
    } catch (const std::exception& e) {
        // The cause goes to the log only; the client gets a fixed message.
        engine::Log::Error(std::string("devserver: token request failed: ") + e.what());
        return fail("Error reading from database", "dmlreadexception");
    }
}

// The failure stays in force for each later call of the function until an empty code clears it.
void WebServiceApi::FailFunction(const std::string& function, const std::string& errorCode) {
    std::lock_guard lock(_mutex);
    if (errorCode.empty())
        _failures.erase(function);
    else
        _failures[function] = errorCode;
}

WebServiceAnswer WebServiceApi::Rest(const ParamNode& original, const std::string& problem,
                                     const std::string& injected) {
    std::lock_guard lock(_mutex);
    // A copy, because the control parameters are removed from it below and the caller's tree must
    // stay intact.
    ParamNode params = original;
    const std::string* format = ScalarParam(params, "moodlewsrestformat");
    // Only the exact value "json" selects JSON; a missing or different format gives XML.
    bool json = format && *format == "json";
    const std::string* tokenText = ScalarParam(params, "wstoken");
    const std::string* functionText = ScalarParam(params, "wsfunction");
    // Copied out because the Remove calls below would leave the pointers dangling. A missing
    // parameter becomes an empty string and meets the ordinary token and function checks.
    std::string token = tokenText ? *tokenText : std::string();
    std::string functionName = functionText ? *functionText : std::string();
    params.Remove("wstoken");
    params.Remove("wsfunction");
    params.Remove("moodlewsrestformat");
    // The mobile app's per-call settings (filters, file URLs, language) change nothing here.
    for (const auto& key : std::vector<std::string>(params.Keys())) {
        // A prefix test: rfind from position 0 can match only at the start. The loop runs over a
        // copy of the keys, so removing one does not disturb it.
        if (key.rfind("moodlewssetting", 0) == 0)
            params.Remove(key);
    }

    WebServiceAnswer answer;
    answer.Function = functionName;
    answer.ContentType = json ? MoodleFormat::JSON_TYPE : MoodleFormat::XML_TYPE;
    // Declared outside the try block for the handlers; it stays false if reading the site fails.
    bool debugging = false;
    try {
        SeedSite site = _store.Site();
        debugging = site.Debugging;
        std::int64_t now = _clock();
        TokenLookup lookup = _store.FindToken(token, now);
        if (lookup.State == TokenState::Expired)
            throw WebServiceError::AccessException(
                "Invalid token - token expired - check validuntil time for the token");
        // A valid token whose user no longer exists gets the same answer as an unknown token.
        auto user = lookup.State == TokenState::Valid ? _store.UserById(lookup.UserId) : std::nullopt;
        if (!user)
            throw WebServiceError::InvalidToken();
        const FunctionEntry* function = FunctionCatalog::Find(functionName);
        if (!function)
            throw WebServiceError::MissingRecord("external_functions");
        // The service must both offer the function and still be enabled, so switching a service
        // off also stops tokens issued for it earlier.
        if (!FunctionCatalog::Offers(*function, lookup.Service) || !ServiceEnabled(site, lookup.Service))
            throw WebServiceError::AccessException("Access to the function " + functionName +
                                                   "() is not allowed. The function is not part of the " +
                                                   lookup.Service + " service.");
        // Held back until now so that a bad token or a forbidden function is reported first.
        if (!problem.empty())
            throw WebServiceError::InvalidParameter(problem);
        if (!injected.empty())
            throw WebServiceError::Injected(injected);
        // Checked before the function runs, so a requested failure leaves no writes behind. The
        // `injected` code of this call takes precedence.
        if (auto failure = _failures.find(functionName); failure != _failures.end())
            throw WebServiceError::Injected(failure->second);

        ParamReader reader(params);
        CallContext call{_store, *user, lookup.Service, site, _siteUrl, now};
        Json result = function->Run(call, reader);
        answer.Body = json ? MoodleFormat::ToJson(result) : MoodleFormat::ToXml(result);
    } catch (const WebServiceError& error) {
        // This handler must stay ahead of the general one, which would also catch a
        // WebServiceError and report it as a database fault.
        answer.ErrorCode = error.ErrorCode;
        answer.Body =
            json ? MoodleFormat::ErrorJson(error, debugging) : MoodleFormat::ErrorXml(error, debugging);
    } catch (const std::exception& e) {
        engine::Log::Error("devserver: " + functionName + " failed: " + e.what());
        WebServiceError error = WebServiceError::Database(e.what());
        answer.ErrorCode = error.ErrorCode;
        answer.Body =
            json ? MoodleFormat::ErrorJson(error, debugging) : MoodleFormat::ErrorXml(error, debugging);
    }
    return answer;
}

}  // namespace cueplay::devserver
