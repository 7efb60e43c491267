/*
 * Answers the certificate calls of the web service from the issues kept in the store. The public
 * functions share one path: read the parameters, call Finish on the reader, then let Resolve check
 * rights and find the learner and certificate before an issue is read or written. Missing rights
 * and missing records are thrown as WebServiceError, while a refused re-issue is a normal answer
 * in words.
 */
#include "devserver/CertificateFunctions.h"

#include "platform/engine/Log.h"

namespace cueplay::devserver {
namespace {

constexpr std::int64_t DAY = 86400;

struct Subject {
    UserRecord User;
    CertificateRecord Certificate;
};

// The learner and certificate a call is about. A learner may only ask about their own certificate.
Subject Resolve(CallContext& call, const std::string& username, const std::string& certificateName) {
    // The rights check comes before the lookups, so a learner who asks about someone else gets the
    // same error whether or not that user exists.
    if (username != call.User.Username && !call.User.SiteAdmin)
        throw WebServiceError::NoPermissions("Manage certificates");
    auto user = username == call.User.Username ? std::optional<UserRecord>(call.User)
                                               : call.Store.UserByName(username);
    if (!user)
        throw WebServiceError::MissingRecord("user");
    auto certificate = call.Store.FindCertificate(certificateName, user->Id);
    if (!certificate)
        throw WebServiceError::MissingRecord("customcert");
    // The enrolment of the subject counts, not that of the caller: an administrator asking about a
    // learner outside the course is refused too.
    if (!user->SiteAdmin && !call.Store.IsEnrolled(user->Id, certificate->CourseId))
        throw WebServiceError::NotEnrolled();
    return Subject{*user, *certificate};
}

}  // namespace

Json CertificateFunctions::CheckCertValidity(CallContext& call, ParamReader& params) {
    std::string username = params.Raw("username");
    std::string name = params.Raw("certificatename");
    params.Finish();
    Subject subject = Resolve(call, username, name);
    Json state;
    auto issue = call.Store.Issue(subject.Certificate.Id, subject.User.Id);
    if (!issue) {
        state["valid"] = false;
        state["notified"] = 0;
        state["timecreated"] = -1;
    } else {
        // With 10 days of validity, 3 days of notice and an issue at 1000000, expiry is 1864000
        // and the notice starts at 1604800. At exactly 1864000 the certificate is no longer valid;
        // notified stays 1 after expiry, as it has no upper limit.
        std::int64_t expires = issue->TimeCreated + std::int64_t{subject.Certificate.ValidityDays} * DAY;
        std::int64_t noticeFrom = expires - std::int64_t{subject.Certificate.NoticeDays} * DAY;
        state["valid"] = call.Now < expires;
        state["notified"] = call.Now >= noticeFrom ? 1 : 0;
        state["timecreated"] = issue->TimeCreated;
    }
    // The plug-in answers its JSON as a string.
    return Json(state.dump());
}

Json CertificateFunctions::Reissue(CallContext& call, ParamReader& params) {
    std::string username = params.Raw("username");
    std::string name = params.Raw("certificatename");
    std::int64_t passTime = params.Int("time");
    params.Finish();
    Subject subject = Resolve(call, username, name);
    if (passTime <= 0)
        return Json("No passed test is recorded: pass the test to receive the certificate.");
    auto issue = call.Store.Issue(subject.Certificate.Id, subject.User.Id);
    // Equal times are refused too: after an issue at 1000, a pass at 1000 is not enough but one at
    // 1001 is. For a first issue, a positive pass time suffices.
    if (issue && passTime <= issue->TimeCreated)
        return Json("The certificate was issued after the last pass: pass the test again to re-issue it.");
    call.Store.SaveIssue(subject.Certificate.Id, subject.User.Id, call.Now, passTime);
    engine::Log::Info("devserver: issued the certificate '" + subject.Certificate.Name + "' to " +
                      subject.User.Username);
    return Json("Success");
}

Json CertificateFunctions::ResetEmailedCert(CallContext& call, ParamReader& params) {
    std::string username = params.Raw("username");
    std::string name = params.Raw("certificatename");
    params.Finish();
    Subject subject = Resolve(call, username, name);
    // Only an issued certificate can be mailed again, so this check must precede the queueing.
    if (!call.Store.Issue(subject.Certificate.Id, subject.User.Id))
        throw WebServiceError::MissingRecord("customcert_issues");
    call.Store.AddEmailRequest(subject.Certificate.Id, subject.User.Id);
    engine::Log::Info("devserver: the certificate '" + subject.Certificate.Name + "' of " +
                      subject.User.Username + " will be e-mailed again");
    return Json("Success");
}

}  // namespace cueplay::devserver
