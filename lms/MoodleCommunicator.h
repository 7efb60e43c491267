#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/SimpleWebRequest.h"
#include "lms/LoginTrouble.h"
#include "lms/SiteAnswer.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SingleInstance.h"
#include "platform/net/HttpRequest.h"
#include "scoring/LmsReporter.h"

namespace cueplay::lms {

// The base of the LMS communicators: login state, the request form of Moodle's token and REST
// endpoints, the login sequence, the certificate web service, and the gate that decides what is
// reported. One live instance per run, surviving scene changes.
//
// Every request is a POST of a form to the endpoint's address: passwords and tokens travel in the
// body, never in the address, and nothing carrying them is logged.
class MoodleCommunicator : public engine::SingleInstance<MoodleCommunicator>, public scoring::LmsReporter {
  public:
    using Params = net::FormFields;

    static constexpr const char* CERTIFICATE_SERVICE_NAME = "certificate";
    static constexpr const char* GEN_CERT_FUNCTION_NAME = "mod_customcert_reissue";
    static constexpr const char* CHECK_VALIDITY_FUNCTION_NAME = "mod_customcert_check_cert_validity";
    static constexpr const char* EMAIL_CERT_FUNCTION_NAME = "mod_customcert_reset_emailed_cert";
    static constexpr const char* WEB_SERVICE_PATH = "/webservice/rest/server.php";
    static constexpr const char* TOKEN_PATH = "/login/token.php";

    // The live communicator, or none.
    static MoodleCommunicator* Instance() { return SingleInstance::Instance(); }

    const std::string& ErrorString() const { return _errorString; }
    bool IsLoggedIn() const { return _loggedIn; }
    const std::string& Username() const { return _username; }
    bool CertificateValid() const { return _certificateValid; }
    bool ExpirationNotified() const { return _expirationNotified; }
    int32_t DateOfLastIssuance() const { return _dateOfLastIssuance; }
    bool CertHasBeenCreated() const { return _dateOfLastIssuance != -1; }
    int32_t UserId() const { return _userId; }
    const std::string& Domain() const { return _domain; }
    const std::string& CourseName() const { return _courseName; }
    // What ended the last login that failed at the site, in full; none after a login that
    // succeeded or failed before asking the site.
    const std::optional<lms::LoginTrouble>& LastLoginTrouble() const { return _loginTrouble; }

    // An address the LMS may be reached at: http:// or https:// written out. Without a scheme an
    // HTTP library guesses plain http, and the password would go out unencrypted.
    static bool IsSiteAddress(const std::string& url);

    // The display name of the module being started or played: the certificate's name at the
    // certificate service. It is the profile the application controller holds (set whenever a
    // module starts, with or without a course initialisation in this run); before any module has
    // started, the name the last course initialisation was for.
    void SetModuleDisplayName(std::string name) { _moduleDisplayName = std::move(name); }
    std::string ModuleDisplayName() const;

    void RegisterScore(const scoring::AttemptData& attempt) override;
    void WriteSuspendData() override;

    // The whole login; afterwards read IsLoggedIn and ErrorString.
    engine::Routine LoginRoutine(std::string username, std::string password);
    engine::Routine CheckCertificateValidityRoutine();
    engine::Routine GenerateCertificateRoutine();
    engine::Routine EmailCertificateRoutine();

    // `_domain` followed by `path` with one slash between them (the configured address ends in
    // "/" and the paths begin with one; not every web server in front of a site takes "//"), then
    // "?" and the percent-encoded pairs when there are any (letters, digits and "-._~" stay;
    // every other byte becomes "%XX").
    std::string GenerateURL(const std::string& path, const Params& parameters) const;
    static Params WebserviceBaseParams(const std::string& token, const std::string& functionName);

  protected:
    virtual engine::Routine CommunicatorLoginRoutine(std::string username, std::string password) = 0;
    virtual void DoRegisterScore(const scoring::AttemptData& attempt) = 0;
    virtual void DoWriteSuspendData() = 0;

    void OnCreated() override;
    virtual void OnLoginFailed(const std::string& error);

    engine::Routine LoginToWebservice(std::string webserviceName, std::string username, std::string password);

    // With the certificate token, or else `complaint` logged and "Could not connect to service." shown.
    bool HasCertificateLogin(const char* complaint);
    // A certificate-service call for the learner and the module, then `own`.
    engine::Routine CertificateRequestRoutine(const char* functionName, Params own, SiteAnswer& answer);

    // A form posted to `path` below the LMS address.
    core::SimpleWebRequest NewRequest(const std::string& path, Params parameters) const;
    // A REST call: the base parameters for `functionName`, then `parameters`.
    core::SimpleWebRequest NewServiceRequest(const std::string& token, const std::string& functionName,
                                             const Params& parameters) const;

    std::string _domain;
    std::string _courseName;
    std::string _errorString;
    bool _loggedIn = false;
    std::string _username;
    bool _certificateValid = false;
    bool _expirationNotified = false;
    int32_t _dateOfLastIssuance = 0;
    std::string _certificateWSToken;
    std::string _wsLoginTokenRes;
    int32_t _userId = 0;
    std::string _moduleDisplayName;
    std::optional<lms::LoginTrouble> _loginTrouble;
};

}  // namespace cueplay::lms
