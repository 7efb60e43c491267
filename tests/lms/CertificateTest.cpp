/*
 * Tests checking, issuing and e-mailing a certificate through the communicator, against the
 * development server. These routines use a token of their own, obtained at login when certificates
 * are enabled, so CertificateTest starts the player with them enabled and logs in before each
 * test. The tests compare the requests recorded in the server's journal with the expected forms,
 * and look at the error text and login state after a refusal, a stopped server or a login without
 * the certificate token.
 */
#include <gtest/gtest.h>

#include "scoring/SuspendData.h"
#include "tests/lms/LmsFixture.h"

namespace cueplay::lms::testing {
namespace {

using engine::LogLevel;
using scoring::SuspendData;

class CertificateTest : public LmsTest {
  protected:
    // The base class is set up first because starting the player and logging in build on it.
    // Certificates must be enabled before the login, which is when their token is requested.
    void SetUp() override {
        LmsTest::SetUp();
        StartPlayer(/*certsEnabled=*/true);
        LoginAndInit();
    }
    // The certificate token: the one the first token request returned.
    std::string CertificateToken() const {
        // Read from the first recorded validity check, so it is empty until a test has run one.
        auto calls = Calls("mod_customcert_check_cert_validity");
        return calls.empty() ? "" : *calls[0].Param("wstoken");
    }
};

TEST_F(CertificateTest, ValidityIssuanceAndEmailSendTheirParametersWithTheCertificateToken) {
    const char* rest = "/webservice/rest/server.php";
    Run(Comm().CheckCertificateValidityRoutine());
    EXPECT_EQ(Comm().ErrorString(), "");
    EXPECT_FALSE(Comm().CertificateValid());
    EXPECT_FALSE(Comm().CertHasBeenCreated());
    auto checks = Calls("mod_customcert_check_cert_validity");
    ASSERT_EQ(checks.size(), 1u);
    // A module name with a blank travels intact through the form.
    ExpectForm(checks[0], rest,
               RestParams(checks[0], "mod_customcert_check_cert_validity",
                          {{"username", "student1"}, {"certificatename", MODULE}}));
    // Site information is requested with the token of the main service, so the two tokens must
    // differ.
    EXPECT_NE(CertificateToken(), *Calls("core_webservice_get_site_info")[0].Param("wstoken"));

    // Without a pass the site refuses, and its answer is what the learner sees.
    Run(Comm().GenerateCertificateRoutine());
    EXPECT_NE(Comm().ErrorString().find("No passed test is recorded"), std::string::npos)
        << Comm().ErrorString();
    // A refusal by the site leaves the learner logged in, unlike the network failures tested
    // further down.
    EXPECT_TRUE(Comm().IsLoggedIn());

    // The date of the pass is what the site was missing; it travels as the time parameter of the
    // second request.
    SuspendData::Instance()->DateOfLastPass = 1767000000;
    Run(Comm().GenerateCertificateRoutine());
    EXPECT_EQ(Comm().ErrorString(), "");
    auto issues = Calls("mod_customcert_reissue");
    // The refused request is in the journal as well, so the successful one is at index 1.
    ASSERT_EQ(issues.size(), 2u);
    ExpectForm(issues[1], rest,
               RestParams(issues[1], "mod_customcert_reissue",
                          {{"username", "student1"}, {"certificatename", MODULE}, {"time", "1767000000"}}));

    // The same check as at the start now reports a valid certificate, because one has been issued
    // in between.
    Run(Comm().CheckCertificateValidityRoutine());
    EXPECT_EQ(Comm().ErrorString(), "");
    EXPECT_TRUE(Comm().CertificateValid());
    EXPECT_TRUE(Comm().CertHasBeenCreated());
    EXPECT_GT(Comm().DateOfLastIssuance(), 0);

    Run(Comm().EmailCertificateRoutine());
    EXPECT_EQ(Comm().ErrorString(), "");
    auto emails = Calls("mod_customcert_reset_emailed_cert");
    ASSERT_EQ(emails.size(), 1u);
    ExpectForm(emails[0], rest,
               RestParams(emails[0], "mod_customcert_reset_emailed_cert",
                          {{"username", "student1"}, {"certificatename", MODULE}}));
    // All three kinds of request must carry the certificate token and not the main one.
    for (const auto& call : {checks[0], issues[1], emails[0]})
        EXPECT_EQ(*call.Param("wstoken"), CertificateToken());
}

TEST_F(CertificateTest, AnErrorAnswerToTheValidityCheckEndsTheLogin) {
    // From here on the site answers this function with an error, which ends the login even though
    // the connection itself works.
    Server().FailFunction("mod_customcert_check_cert_validity", "invalidrecord");
    Run(Comm().CheckCertificateValidityRoutine());
    EXPECT_EQ(Comm().ErrorString(), "Error checking certificate validity.");
    EXPECT_FALSE(Comm().IsLoggedIn());
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, "Error logging in: Could not connect to network."));
    // The certificate token is gone with the login.
    Server().Journal().Clear();
    // The journal was emptied just before, so its staying empty shows that the routine gave up
    // without sending a request.
    Run(Comm().EmailCertificateRoutine());
    EXPECT_EQ(Comm().ErrorString(), "Could not connect to service.");
    EXPECT_TRUE(Server().Journal().Entries().empty());
}

// One row for each routine: the name becomes the end of the test's name, and the text is what the
// learner must read.
struct NetworkFailure {
    const char* name;
    int routine;  // 0 validity, 1 issuance, 2 e-mail
    const char* errorString;
};

class CertificateNetworkTest : public CertificateTest,
                               public ::testing::WithParamInterface<NetworkFailure> {};

TEST_P(CertificateNetworkTest, ANetworkFailureEndsTheLoginWithTheRoutinesText) {
    const NetworkFailure& c = GetParam();
    // The login was made in SetUp, so the routine under test is the first to meet the stopped
    // server.
    Server().Stop();
    // Just the chosen branch is evaluated, so the other two routines are not even created.
    Run(c.routine == 0   ? Comm().CheckCertificateValidityRoutine()
        : c.routine == 1 ? Comm().GenerateCertificateRoutine()
                         : Comm().EmailCertificateRoutine());
    EXPECT_EQ(Comm().ErrorString(), c.errorString);
    EXPECT_FALSE(Comm().IsLoggedIn());
    // The user name outlives the login that was ended.
    EXPECT_EQ(Comm().Username(), "student1");
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Lms, CertificateNetworkTest,
                         ::testing::Values(NetworkFailure{"Validity", 0,
                                                          "Error checking certificate validity."},
                                           NetworkFailure{"Issuance", 1, "Error generating certificate."},
                                           NetworkFailure{"Email", 2, "Error emailing certificate."}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses LmsTest directly, because CertificateTest would enable certificates and so obtain the
// token.
TEST_F(LmsTest, CertificateRoutinesNeedTheCertificateLogin) {
    LoginAndInit();  // certificates are not enabled: no certificate token
    Server().Journal().Clear();
    Run(Comm().CheckCertificateValidityRoutine());
    EXPECT_EQ(Comm().ErrorString(), "Could not connect to service.");
    Run(Comm().GenerateCertificateRoutine());
    EXPECT_EQ(Comm().ErrorString(), "Could not connect to service.");
    Run(Comm().EmailCertificateRoutine());
    EXPECT_EQ(Comm().ErrorString(), "Could not connect to service.");
    // Lacking the certificate token is no reason to end the main login, which stays usable.
    EXPECT_TRUE(Comm().IsLoggedIn());
    auto& logs = Player().Logs();
    EXPECT_TRUE(logs.Contains(
        LogLevel::Error,
        "Cannot check certificate validity because you are not logged in to the cert web service!"));
    EXPECT_TRUE(
        logs.Contains(LogLevel::Error,
                      "Cannot generate certificate because you are not logged in to the cert web service!"));
    EXPECT_TRUE(Server().Journal().Entries().empty());
}

}  // namespace
}  // namespace cueplay::lms::testing
