/*
 * Logs the learner in, calls the certificate service and decides which attempts and saved data are
 * handed on to the derived communicator. LoginRoutine comes first: it obtains the certificate
 * token through LoginToWebservice, then leaves the main login to CommunicatorLoginRoutine. The
 * certificate routines need that token and stop early without it. Routines return no result; they
 * leave it in members such as _loggedIn, _errorString and _certificateValid, to be read once the
 * routine has ended. Failures that go through OnLoginFailed also end the login, so the certificate
 * routines then need a new one.
 */
#include "lms/MoodleCommunicator.h"

#include <algorithm>
#include <cctype>

#include "content/loading/ModuleProfile.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "lms/MoodleAnswers.h"
#include "platform/codec/PercentEncoding.h"
#include "platform/engine/Log.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"

namespace cueplay::lms {
namespace {

// Text for the log; the learner is shown the shorter sentence set in HasCertificateLogin.
constexpr const char* GENERATE_NOT_LOGGED_IN =
    "Cannot generate certificate because you are not logged in to the cert web service!";
// The e-mail routine complains with the validity check's words.
constexpr const char* CHECK_VALIDITY_NOT_LOGGED_IN =
    "Cannot check certificate validity because you are not logged in to the cert web service!";

}  // namespace

using engine::Log;

// An object that fails to claim the single place returns before registering, so it does not
// replace the live one as the score reporter.
void MoodleCommunicator::OnCreated() {
    if (!ClaimInstance())
        return;
    RegisterAsReporter(this);
}

std::string MoodleCommunicator::ModuleDisplayName() const {
    const auto& profile = core::AppController::Instance().GetProfile();
    return profile ? profile->DisplayName : _moduleDisplayName;
}

std::string MoodleCommunicator::GenerateURL(const std::string& path, const Params& parameters) const {
    std::string url = _domain;
    // One slash is dropped when both sides bring one: "host/" and "/login" give "host/login". None
    // is added when both lack it, so a path has to begin with a slash if the address does not end
    // in one.
    if (url.ends_with('/') && path.starts_with('/'))
        url.pop_back();
    url += path;
    for (size_t i = 0; i < parameters.size(); ++i) {
        url += i == 0 ? '?' : '&';
        // Names and values are encoded separately, before "=" and "&" are added, so that a value
        // such as "a&b" travels as "a%26b" and does not split into two parameters.
        url += codec::PercentEncoding::Encode(parameters[i].first) + "=" +
               codec::PercentEncoding::Encode(parameters[i].second);
    }
    return url;
}

MoodleCommunicator::Params MoodleCommunicator::WebserviceBaseParams(const std::string& token,
                                                                    const std::string& functionName) {
    return {{"wstoken", token}, {"wsfunction", functionName}, {"moodlewsrestformat", "json"}};
}

core::SimpleWebRequest MoodleCommunicator::NewRequest(const std::string& path, Params parameters) const {
    return core::SimpleWebRequest::PostForm(GenerateURL(path, {}), std::move(parameters));
}

core::SimpleWebRequest MoodleCommunicator::NewServiceRequest(const std::string& token,
                                                             const std::string& functionName,
                                                             const Params& parameters) const {
    Params all = WebserviceBaseParams(token, functionName);
    all.insert(all.end(), parameters.begin(), parameters.end());
    return NewRequest(WEB_SERVICE_PATH, std::move(all));
}

// Overwrites _errorString, so a caller that wants a more specific text must set it after this
// call. Dropping the token makes later certificate calls stop at HasCertificateLogin. _username is
// left as it is.
void MoodleCommunicator::OnLoginFailed(const std::string& error) {
    Log::Error("Error logging in: " + error);
    _loggedIn = false;
    _errorString = error;
    _certificateWSToken.clear();
}

// The token is handed back in _wsLoginTokenRes, and an empty one means failure, with OnLoginFailed
// already called. The checks run from the network through the site to the credentials, so that an
// outage is not reported as a wrong password.
engine::Routine MoodleCommunicator::LoginToWebservice(std::string webserviceName, std::string username,
                                                      std::string password) {
    // Cleared before the request so that a token from an earlier call cannot be taken for this
    // one's result on a failure path.
    _wsLoginTokenRes.clear();
    core::SimpleWebRequest request =
        NewRequest(TOKEN_PATH, {{"username", username}, {"password", password}, {"service", webserviceName}});
    co_await request.SendWebRequest();
    SiteAnswer answer = SiteAnswer::Of(request);
    // Records the full circumstances for LastLoginTrouble. Each failure path below calls it, while
    // a success leaves the record alone.
    auto note = [&] {
        _loginTrouble = LoginTrouble{LoginTrouble::Step::Token, webserviceName, answer, false, {}};
    };
    if (request.IsNetworkError()) {
        note();
        Log::Error("Could not log in: " + request.Error());
        OnLoginFailed("Could not connect to network.");
        co_return;
    }
    // A site in trouble, or a page that is no answer of Moodle's, says nothing about the password.
    if (std::string trouble = answer.TroubleText({}); !trouble.empty()) {
        note();
        Log::Error("Could not log in: the token request was answered with " + answer.Describe());
        OnLoginFailed(trouble);
        co_return;
    }
    const std::string& body = answer.Body();
    // A refusal without the word skips the parse and its log line. Finding the word proves little,
    // so Token still checks the member itself.
    if (body.find("token") != std::string::npos) {
        std::string error;
        if (auto token = MoodleAnswers::Token(body, error))
            _wsLoginTokenRes = *token;
        else
            Log::Error("Error parsing token: " + error);
    }
    // Covers a refusal, an unreadable answer and an empty token alike. The learner sees one
    // message for all of them; an error code, when there is one, goes to the log.
    if (_wsLoginTokenRes.empty()) {
        note();
        if (!answer.ErrorCode().empty())
            Log::Error("The token request for the service " + webserviceName + " was answered with " +
                       answer.Describe());
        OnLoginFailed("Invalid username or password.");
    }
}

bool MoodleCommunicator::IsSiteAddress(const std::string& url) {
    auto startsWith = [&](std::string_view scheme) {
        return url.size() > scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), url.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWith("http://") || startsWith("https://");
}

engine::Routine MoodleCommunicator::LoginRoutine(std::string username, std::string password) {
    Log::Info("Logging in with: " + username);
    core::ConfigFile* config = core::ConfigFile::Instance();
    if (!config || !config->IsLoaded()) {
        OnLoginFailed("Config file not loaded. Cannot log in.");
        co_return;
    }
    // Without the site's address every request would fail as if the network were down.
    if (_domain.empty() && config->MoodleURL.empty()) {
        OnLoginFailed("The settings name no Moodle site (moodle-url). Cannot log in.");
        co_return;
    }
    _loginTrouble.reset();
    if (!IsSiteAddress(_domain.empty() ? config->MoodleURL : _domain)) {
        OnLoginFailed(
            "The Moodle site's address in the settings (moodle-url) must start with https:// (or "
            "http://). Cannot log in.");
        co_return;
    }
    // A second login is refused only for a different user: after "learner1" has logged in,
    // "learner2" is turned away but "learner1" may log in again. The name is cleared below and set
    // again after a success, so a failed attempt does not block the next user.
    if (!_username.empty() && username != _username) {
        OnLoginFailed("Duplicate login attempt.");
        co_return;
    }
    _loggedIn = false;
    _username.clear();
    if (config->CertsEnabled) {
        co_await LoginToWebservice(CERTIFICATE_SERVICE_NAME, username, password);
        // Copied out because the next LoginToWebservice call clears and reuses the shared result.
        // When it is empty, the failure has already been reported and the main login is not tried.
        _certificateWSToken = _wsLoginTokenRes;
        if (_certificateWSToken.empty())
            co_return;
    }
    co_await CommunicatorLoginRoutine(username, password);
    // Nothing in this class sets _loggedIn to true; the derived CommunicatorLoginRoutine has to do
    // so, or the login counts as failed and the name is not kept.
    if (_loggedIn) {
        _username = username;
        Log::Info("Log in successful..");
    }
}

bool MoodleCommunicator::HasCertificateLogin(const char* complaint) {
    if (!_certificateWSToken.empty())
        return true;
    Log::Error(complaint);
    _errorString = "Could not connect to service.";
    return false;
}

// `answer` is a reference written after the wait, so the caller must keep its object alive until
// this routine ends; the callers here hold it in their own frame while they await. A bad answer is
// only logged, and what it means for the learner is left to the caller.
engine::Routine MoodleCommunicator::CertificateRequestRoutine(const char* functionName, Params own,
                                                              SiteAnswer& answer) {
    Params parameters = {{"username", _username}, {"certificatename", ModuleDisplayName()}};
    parameters.insert(parameters.end(), own.begin(), own.end());
    core::SimpleWebRequest request = NewServiceRequest(_certificateWSToken, functionName, parameters);
    co_await request.SendWebRequest();
    answer = SiteAnswer::Of(request);
    if (!answer.Is(SiteAnswer::Kind::Answered))
        Log::Error(std::string(functionName) + " was answered with " + answer.Describe());
}

engine::Routine MoodleCommunicator::CheckCertificateValidityRoutine() {
    _errorString.clear();
    // Reset first so that each failure path below reads as "not valid". The notification flag and
    // issue date keep their earlier values on failure.
    _certificateValid = false;
    if (!HasCertificateLogin(CHECK_VALIDITY_NOT_LOGGED_IN))
        co_return;
    SiteAnswer reply;
    co_await CertificateRequestRoutine(CHECK_VALIDITY_FUNCTION_NAME, {}, reply);
    // An error page is no validity answer either: the site could not be asked.
    bool failed = reply.Is(SiteAnswer::Kind::NoAnswer) || reply.Is(SiteAnswer::Kind::ServerError) ||
                  reply.Is(SiteAnswer::Kind::HttpRefused);
    // Moodle can send an error as an ordinary JSON answer, so the body is also searched for its
    // "errorcode" member.
    if (failed || reply.Body().find("errorcode") != std::string::npos) {
        // The order matters: OnLoginFailed puts its own text into _errorString, and the next line
        // replaces it with the one about the certificate. The login is ended as well.
        OnLoginFailed("Could not connect to network.");
        _errorString = "Error checking certificate validity.";
        co_return;
    }
    auto answer = MoodleAnswers::CertValidity(reply.Body());
    if (!answer) {
        OnLoginFailed("Could not parse response.");
        _errorString = "Error parsing response from server.";
        co_return;
    }
    _certificateValid = answer->valid;
    // Only the value 1 counts as notified; 0 or 2 gives false.
    _expirationNotified = answer->notified == 1;
    // CertHasBeenCreated compares this with -1, so a record whose timecreated is -1 reads as no
    // certificate issued.
    _dateOfLastIssuance = answer->timecreated;
}

engine::Routine MoodleCommunicator::GenerateCertificateRoutine() {
    // An _errorString still empty at the end is the sign of success, so text from an earlier call
    // must go first.
    _errorString.clear();
    if (!HasCertificateLogin(GENERATE_NOT_LOGGED_IN))
        co_return;
    scoring::SuspendData* data = scoring::SuspendData::Instance();
    // Without suspend data the request is still sent, with a time of 0.
    int32_t dateOfLastPass = data ? data->DateOfLastPass : 0;
    SiteAnswer reply;
    Params time;
    time.emplace_back("time", std::to_string(dateOfLastPass));
    co_await CertificateRequestRoutine(GEN_CERT_FUNCTION_NAME, std::move(time), reply);
    // Only a missing answer ends the login here; the other failures just set the text. The error
    // code is tested before the kind of answer, so that Moodle's own message is preferred to the
    // general one whenever there is a code.
    if (reply.Is(SiteAnswer::Kind::NoAnswer)) {
        OnLoginFailed("Could not connect to network.");
        _errorString = "Error generating certificate.";
    } else if (!reply.ErrorCode().empty()) {
        // Moodle's refusal in its own words, rather than its JSON.
        _errorString = reply.Message().empty() ? "Error generating certificate." : reply.Message();
    } else if (!reply.Is(SiteAnswer::Kind::Answered)) {
        // An error page or garbage is nothing to show the learner, whatever words it holds.
        _errorString = "Error generating certificate.";
    } else if (reply.Body().find("Success") == std::string::npos) {
        // The service's own reason, e.g. that no pass is recorded.
        _errorString = MoodleAnswers::Text(reply.Body());
    }
}

// As with generating, an empty _errorString at the end means success. The body is not searched for
// "Success" here: a proper answer without an error code is enough.
engine::Routine MoodleCommunicator::EmailCertificateRoutine() {
    _errorString.clear();
    if (!HasCertificateLogin(CHECK_VALIDITY_NOT_LOGGED_IN))
        co_return;
    SiteAnswer reply;
    co_await CertificateRequestRoutine(EMAIL_CERT_FUNCTION_NAME, {}, reply);
    if (reply.Is(SiteAnswer::Kind::NoAnswer)) {
        OnLoginFailed("Could not connect to network.");
        _errorString = "Error emailing certificate.";
    } else if (!reply.Is(SiteAnswer::Kind::Answered) || !reply.ErrorCode().empty()) {
        // An error page or Moodle's refusal is no e-mail on its way.
        _errorString = "Error emailing certificate.";
    }
}

void MoodleCommunicator::RegisterScore(const scoring::AttemptData& attempt) {
    scoring::SuspendData* data = scoring::SuspendData::Instance();
    // The reporting rule compares scores, which refreshes the attempts' caches.
    scoring::AttemptData current = attempt;
    // The order of the tests protects the dereferences: past this point, when `report` is false,
    // both the suspend data and its best attempt exist. With nothing to compare against, the
    // attempt is reported.
    bool report = !data || data->NumAttempts == 0 || !data->BestAttempt;
    if (!report) {
        scoring::AttemptData& best = *data->BestAttempt;
        // An equal score is reported again, and passing outweighs points. Against a passed best of
        // 80, a passed 80 is reported but a failed 90 is not; against a failed best of 95, a
        // passed 60 is reported.
        report = (current.GetScore() >= best.GetScore() && current.Passed() == best.Passed()) ||
                 (current.Passed() && !best.Passed());
    }
    if (!report) {
        Log::Info("Not registering score.");
        return;
    }
    Log::Info("Doing register score");
    DoRegisterScore(current);
}

// Missing suspend data is treated like zero attempts, so when called from here DoWriteSuspendData
// can count on an instance with at least one attempt.
void MoodleCommunicator::WriteSuspendData() {
    scoring::SuspendData* data = scoring::SuspendData::Instance();
    if (!data || data->NumAttempts == 0) {
        Log::Info("Cannot write suspend data until an attempt is made");
        return;
    }
    DoWriteSuspendData();
}

}  // namespace cueplay::lms
