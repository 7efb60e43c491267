/*
 * Takes a learner's certificate through its life over the web service: none yet, issued, close to
 * expiry, expired and issued again. The tests log in to the "certificate" service, send calls with
 * a user name and a certificate name, and compare the answers. Time is the fixture's `_now`, which
 * a test moves by hand so that 100 days pass at once. The later tests cover the email counter kept
 * in the server's store and the calls that must be refused.
 */
#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

using Certificates = ServerFixture;
using nlohmann::ordered_json;

constexpr std::int64_t DAY = 86400;
const std::string CERT = "Loopback SCORM 1.2 Activity";

// The validity answer is a JSON string whose content is the JSON of the state.
ordered_json Validity(const HttpResult& answer) {
    ordered_json outer = answer.Json();
    // An error answer is an object, not a string; it is handed back unchanged so that a failing
    // comparison shows it.
    if (!outer.is_string())
        return outer;
    // The last argument turns parse exceptions off: malformed text yields a discarded value, which
    // fails the comparison instead of throwing.
    return ordered_json::parse(outer.get<std::string>(), nullptr, false);
}

TEST_F(Certificates, IssueCheckAndReissue) {
    std::string token = Login("student1", PASSWORD, "certificate");
    ParamList who = {{"username", "student1"}, {"certificatename", CERT}};
    auto check = [&] { return Call(token, "mod_customcert_check_cert_validity", who); };

    auto none = check();
    // A timecreated of -1 marks a certificate that was never issued. The inner quotes are escaped
    // because the state travels as a string.
    EXPECT_EQ(none.Body, R"("{\"valid\":false,\"notified\":0,\"timecreated\":-1}")");

    std::int64_t passed = _now - 60;
    ParamList issue = who;
    issue.emplace_back("time", std::to_string(passed));
    EXPECT_EQ(Call(token, "mod_customcert_reissue", issue).Body, R"("Success")");
    // The certificate is dated by the server's clock at the issue, not by the pass, which lies 60
    // seconds earlier.
    std::int64_t issuedAt = _now;
    EXPECT_EQ(Validity(check()), (ordered_json{{"valid", true}, {"notified", 0}, {"timecreated", issuedAt}}));

    // No pass since the issue: refused with a sentence (no "Success" in it), state unchanged.
    std::string refusal = Call(token, "mod_customcert_reissue", issue).Json().get<std::string>();
    EXPECT_EQ(refusal.find("Success"), std::string::npos);
    EXPECT_FALSE(refusal.empty());
    ParamList never = who;
    never.emplace_back("time", "0");
    EXPECT_EQ(Call(token, "mod_customcert_reissue", never).Body.find("Success"), std::string::npos);

    // The seed's certificates last 100 days with a 10-day notice.
    _now = issuedAt + 90 * DAY;
    // Day 90 is 100 - 10, the first moment of the notice period: the certificate is still valid,
    // but notified is already 1.
    EXPECT_EQ(Validity(check()), (ordered_json{{"valid", true}, {"notified", 1}, {"timecreated", issuedAt}}));
    _now = issuedAt + 100 * DAY;
    // The end is exclusive: at exactly 100 days the certificate no longer counts as valid.
    EXPECT_EQ(Validity(check())["valid"], false);

    // A newer pass re-issues; the certificate is current again.
    ParamList again = who;
    again.emplace_back("time", std::to_string(_now - 5));
    EXPECT_EQ(Call(token, "mod_customcert_reissue", again).Body, R"("Success")");
    // The new issue moves timecreated to the present and sets notified back to 0.
    EXPECT_EQ(Validity(check()),
              (ordered_json{{"valid", true}, {"notified", 0}, {"timecreated", _now.load()}}));

    // Certificate names match activity names whatever the letter case.
    EXPECT_EQ(Validity(Call(
                  token, "mod_customcert_check_cert_validity",
                  {{"username", "student1"}, {"certificatename", "LOOPBACK scorm 1.2 activity"}}))["valid"],
              true);
}

TEST_F(Certificates, EmailNeedsAnIssuedCertificate) {
    std::string token = Login("student1", PASSWORD, "certificate");
    ParamList who = {{"username", "student1"}, {"certificatename", CERT}};
    // Without an issue there is no record to count on, so the request fails rather than creating
    // one.
    EXPECT_EQ(Call(token, "mod_customcert_reset_emailed_cert", who).Json()["errorcode"], "invalidrecord");
    ParamList issue = who;
    issue.emplace_back("time", std::to_string(_now - 1));
    Call(token, "mod_customcert_reissue", issue);
    EXPECT_EQ(Call(token, "mod_customcert_reset_emailed_cert", who).Body, R"("Success")");
    auto cert = _server->Store().FindCertificate(CERT, 3);
    ASSERT_TRUE(cert);
    // The count is 1, not 2: the request refused before the issue left no trace. The 3 is
    // student1's user id.
    EXPECT_EQ(_server->Store().Issue(cert->Id, 3)->EmailRequests, 1);
}

TEST_F(Certificates, RefusesOtherLearnersAndUnknownCertificates) {
    std::string token = Login("student1", PASSWORD, "certificate");
    struct Case {
        std::string function;
        ParamList params;
        std::string errorCode;
    };
    // The cases differ in where a call stops: another learner's name, a name that matches no
    // certificate, a course without enrolment, a time that is not a number, and a missing
    // parameter.
    for (const Case& c : {
             Case{"mod_customcert_check_cert_validity",
                  {{"username", "student2"}, {"certificatename", CERT}},
                  "nopermissions"},
             Case{"mod_customcert_reissue",
                  {{"username", "student2"}, {"certificatename", CERT}, {"time", "5"}},
                  "nopermissions"},
             Case{"mod_customcert_reset_emailed_cert",
                  {{"username", "student2"}, {"certificatename", CERT}},
                  "nopermissions"},
             Case{"mod_customcert_check_cert_validity",
                  {{"username", "student1"}, {"certificatename", "No Such Module"}},
                  "invalidrecord"},
             // The other course's certificate: student1 is not enrolled there.
             Case{"mod_customcert_check_cert_validity",
                  {{"username", "student1"}, {"certificatename", "Other Module"}},
                  "requireloginerror"},
             Case{"mod_customcert_reissue",
                  {{"username", "student1"}, {"certificatename", CERT}, {"time", "soon"}},
                  "invalidparameter"},
             Case{"mod_customcert_check_cert_validity", {{"username", "student1"}}, "invalidparameter"},
         }) {
        EXPECT_EQ(Call(token, c.function, c.params).Json()["errorcode"], c.errorCode) << c.function;
    }
    // The mobile-app token is not for the certificate service, nor the other way round.
    EXPECT_EQ(Call(Login(), "mod_customcert_check_cert_validity",
                   {{"username", "student1"}, {"certificatename", CERT}})
                  .Json()["errorcode"],
              "accessexception");
    // A site administrator may look at anyone's.
    std::string manager = Login("manager", "manager-pw", "certificate");
    // An administrator gets the state itself, not an error. The -1 also shows that the refused
    // reissue with the time "soon" stored nothing for student1.
    EXPECT_EQ(Validity(Call(manager, "mod_customcert_check_cert_validity",
                            {{"username", "student1"}, {"certificatename", CERT}}))["timecreated"],
              -1);
}

}  // namespace
}  // namespace cueplay::devserver::testing
