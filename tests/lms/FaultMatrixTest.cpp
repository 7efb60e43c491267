/*
 * Each test walks through a table of requests and the seven faults that Faults lists. For a pair
 * it spoils one request with Spoil, runs the routine that makes it, checks text, log or login
 * state, then calls BehaveAgain and expects the same routine to succeed. The expectation arrays
 * are indexed by the position of the fault, so their order and that of Faults have to change
 * together.
 */
#include <gtest/gtest.h>

#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/lms/LmsFixture.h"

// Every request the communicator makes, against a stand-in that misbehaves on command in each way a
// real site, the proxy in front of it or the network does. Whatever comes back, the learner reads
// the established text or one that says what happened, a retry once the site behaves succeeds, and
// no result is lost.
namespace cueplay::lms::testing {
namespace {

using devserver::Fault;
using engine::LogLevel;
using scoring::SuspendData;

constexpr double STALL_SECONDS = 0.3;
// Ends with a full stop, unlike the text for a failed site information request, which is why that
// one is written out in its table.
constexpr const char* NETWORK = "Could not connect to network.";
constexpr const char* HTTP_500 =
    "The site is not working properly at the moment (HTTP 500). Please try again later.";
constexpr const char* UNREADABLE = "The site sent an answer that could not be read. Please try again later.";

// The ways of misbehaving, in the order every table below lists its expectations.
struct Misbehaviour {
    const char* name;
    Fault fault;
};
// Returns the fault at position i, which must be below FAULT_COUNT. The error code matters for the
// Moodle error alone, and is a parameter because each request is refused with a code of its own.
Misbehaviour Faults(const char* moodleErrorCode, size_t i) {
    const Misbehaviour all[] = {
        {"refused connection", Fault::Refuse()}, {"stall past the time-out", Fault::Stall()},
        {"HTTP 500", Fault::Http(500)},          {"Moodle error", Fault::Moodle(moodleErrorCode)},
        {"truncated body", Fault::Cut()},        {"garbage", Fault::Junk()},
        {"redirect", Fault::Moved(302)},
    };
    return all[i];
}
// Must equal the number of rows in Faults, because the loops and the expectation arrays are sized
// by it.
constexpr size_t FAULT_COUNT = 7;
// Position of the redirect, the one fault that the communicator is expected to get past, so its
// rows expect success and an empty text.
constexpr size_t REDIRECT = 6;

class LmsFaultTest : public LmsTest {
  protected:
    void SetUp() override {
        LmsTest::SetUp();
        // A stall must not hold the suite for the real half minute.
        _stallLimit = STALL_SECONDS;
    }
    void Restart(bool certs = false) { StartPlayer(certs); }
    // Earlier faults are lifted first, so one fault at a time is in force.
    void Spoil(const std::string& target, const Misbehaviour& m) {
        Server().BehaveAgain();
        Server().Misbehave(target, m.fault);
    }
};

TEST_F(LmsFaultTest, TokenRequest) {
    // A truncated body counts as a network failure, while garbage arrives whole but cannot be
    // parsed and gets the text for an unreadable answer.
    const char* expected[FAULT_COUNT] = {NETWORK, NETWORK,    HTTP_500, "Invalid username or password.",
                                         NETWORK, UNREADABLE, ""};
    for (size_t i = 0; i < FAULT_COUNT; ++i) {
        Misbehaviour m = Faults("invalidlogin", i);
        SCOPED_TRACE(m.name);
        Spoil("/login/token.php", m);
        Login();
        // For i = 6 the login succeeds with an empty error text; for 0 to 5 it fails with the text
        // in the table.
        EXPECT_EQ(Comm().IsLoggedIn(), i == REDIRECT);
        EXPECT_EQ(Comm().ErrorString(), expected[i]);
        Server().BehaveAgain();
        // The retry runs in the same player, so it also shows that the failed login left nothing
        // behind that blocks the next one.
        Login();
        EXPECT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
    }
}

TEST_F(LmsFaultTest, LoginChainFunctions) {
    const char* enrolled = "Could not connect to course.\nAre you enrolled in LOOPSCORM?";
    // One text per fault. Along a row, the refused connection, the stall and the truncated body
    // share a text, and the Moodle error has one that depends on the function, except for site
    // information, where it reads like a network failure.
    struct Function {
        const char* name;
        const char* expected[FAULT_COUNT];
    } functions[] = {
        {"core_webservice_get_site_info",
         {"Could not connect to network", "Could not connect to network", HTTP_500,
          "Could not connect to network", "Could not connect to network", UNREADABLE, ""}},
        {"core_enrol_get_users_courses", {NETWORK, NETWORK, HTTP_500, enrolled, NETWORK, UNREADABLE, ""}},
        {"mod_scorm_get_scorms_by_courses",
         {NETWORK, NETWORK, HTTP_500, "Could not read the course's SCORM activities.", NETWORK, UNREADABLE,
          ""}},
    };
    for (const Function& f : functions) {
        for (size_t i = 0; i < FAULT_COUNT; ++i) {
            Misbehaviour m = Faults("nopermissions", i);
            SCOPED_TRACE(std::string(f.name) + ", " + m.name);
            // A fresh run: a login again in the same run keeps the user id it read before.
            Restart();
            Spoil(f.name, m);
            Login();
            EXPECT_EQ(Comm().IsLoggedIn(), i == REDIRECT);
            EXPECT_EQ(Comm().ErrorString(), f.expected[i]);
            // The fault is lifted without a restart, so the second login starts from whatever the
            // failed one left in the player.
            Server().BehaveAgain();
            Login();
            EXPECT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
        }
    }
}

// Course initialisation shows no text of its own (the catalogue shows its error form); what it
// logs says which step failed.
TEST_F(LmsFaultTest, CourseInitialisationFunctions) {
    // The loop never logs in again, so this one login has to survive every fault below.
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn());
    struct Function {
        const char* name;
        const char* logged;
    } functions[] = {
        {"mod_scorm_get_scorm_scoes", "SCO ID not received"},
        {"mod_scorm_get_scorm_attempt_count", "Number of attempts not received"},
        {"mod_scorm_get_scorm_user_data", "Error getting suspend data: "},
    };
    for (const Function& f : functions) {
        for (size_t i = 0; i < FAULT_COUNT; ++i) {
            Misbehaviour m = Faults("invalidrecord", i);
            SCOPED_TRACE(std::string(f.name) + ", " + m.name);
            Spoil(f.name, m);
            // Cleared for each case, so a message left by an earlier fault cannot satisfy the
            // check.
            Player().Logs().Clear();
            Run(Comm().InitCourseRoutine(MODULE));
            EXPECT_EQ(Comm().CourseInitialized(), i == REDIRECT);
            // A redirect that was followed is no failure, so no message is asked for.
            if (i != REDIRECT) {
                EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, f.logged));
            }
            Server().BehaveAgain();
            Run(Comm().InitCourseRoutine(MODULE));
            EXPECT_TRUE(Comm().CourseInitialized());
        }
    }
}

TEST_F(LmsFaultTest, TrackWrites) {
    LoginAndInit();
    for (size_t i = 0; i < FAULT_COUNT; ++i) {
        Misbehaviour m = Faults("cannotfindsco", i);
        SCOPED_TRACE(m.name);
        // A Moodle error is the site's final word on a write, so sending it again is pointless;
        // the other failures say nothing about the write itself.
        const bool refusedForGood = m.fault.Type == Fault::Kind::MoodleError;
        // Rejected writes stay on record from pass to pass, so the growth is checked and not the
        // total.
        const size_t rejectedBefore = Comm().Rejected().Read().size();
        // Removes the notice of the previous pass, which would otherwise still be there when this
        // pass expects none.
        Comm().ClearResultNotice();
        Spoil("mod_scorm_insert_scorm_tracks", m);
        Player().Logs().Clear();
        // A different result in each pass: i = 2 finishes with 3 and must be stored as score 30,
        // so a value left from an earlier pass cannot match.
        FinishAttempt(static_cast<int>(i) + 1);
        WaitForOutbox();
        // Taken before the course is initialised again below, so it is the state as this attempt
        // left it.
        const std::string suspendData = SuspendData::Serialize();
        if (i == REDIRECT) {
            // The redirect is followed, so both writes arrive and nothing waits.
            EXPECT_EQ(Comm().PendingResults(), 0u);
        } else if (refusedForGood) {
            // Neither write can ever succeed: both are kept aside, the learner is told, and the
            // queue is free.
            EXPECT_EQ(Comm().PendingResults(), 0u);
            // Finishing an attempt makes two writes, the score and the suspend data, and both are
            // refused.
            EXPECT_EQ(Comm().Rejected().Read().size(), rejectedBefore + 2);
            EXPECT_EQ(Comm().ResultNotice(), MobileMoodleCommunicator::RESULT_NOT_STORED);
        } else {
            // Both wait, and the warning counts both.
            EXPECT_EQ(Comm().PendingResults(), 2u);
            EXPECT_TRUE(Player().Logs().Contains(LogLevel::Warning, "Results kept to send again later: 2 ("));
            EXPECT_EQ(Comm().ResultNotice(), "");
        }
        // Once the site behaves, the next request that succeeds sends what waits.
        Server().BehaveAgain();
        Run(Comm().InitCourseRoutine(MODULE));
        WaitForOutbox();
        EXPECT_EQ(Comm().PendingResults(), 0u);
        // Refused writes were set aside and are not sent again, so the site has nothing from this
        // pass to compare.
        if (!refusedForGood) {
            EXPECT_EQ(TrackValue(StoredTracks(), "cmi.core.score.raw"), std::to_string((i + 1) * 10));
            EXPECT_EQ(TrackValue(StoredTracks(), "cmi.suspend_data"), suspendData);
        }
    }
    // One of the seven faults is a final refusal, so two entries remain at the end, in the order
    // in which they were written: score, then suspend data.
    auto rejected = Comm().Rejected().Read();
    ASSERT_EQ(rejected.size(), 2u);
    EXPECT_EQ(rejected[0].Entry.Type, OutboxEntry::Kind::Score);
    EXPECT_EQ(rejected[1].Entry.Type, OutboxEntry::Kind::SuspendData);
    EXPECT_EQ(rejected[0].ErrorCode, "cannotfindsco");
    EXPECT_EQ(rejected[0].Message, "Could not find SCO");
    EXPECT_EQ(rejected[0].Entry.Username, "student1");
    EXPECT_EQ(rejected[0].Entry.ScoId, Comm().ScoId());
}

TEST_F(LmsFaultTest, CertificateFunctions) {
    Restart(/*certs=*/true);
    LoginAndInit();
    // Raised before each run, so every request has a pass date of its own. The 43 steps taken here
    // stay well below the int32_t limit of 2147483647.
    int32_t pass = 2000000000;
    auto newPass = [&] { SuspendData::Instance()->DateOfLastPass = ++pass; };
    newPass();
    Run(Comm().GenerateCertificateRoutine());  // the e-mail needs an issued certificate
    ASSERT_EQ(Comm().ErrorString(), "");

    const char* validity = "Error checking certificate validity.";
    const char* issue = "Error generating certificate.";
    const char* email = "Error emailing certificate.";
    // Whether the login ends is listed apart from the text. A refused connection, a stall and a
    // truncated body end it for all three routines; HTTP 500, a Moodle error and garbage end it
    // for the validity check alone.
    struct Function {
        const char* name;
        int routine;  // 0 validity, 1 issuance, 2 e-mail
        const char* expected[FAULT_COUNT];
        bool endsLogin[FAULT_COUNT];
    } functions[] = {
        {"mod_customcert_check_cert_validity",
         0,
         {validity, validity, validity, validity, validity, "Error parsing response from server.", ""},
         {true, true, true, true, true, true, false}},
        {"mod_customcert_reissue",
         1,
         {issue, issue, issue, "Can't find data record in database table scorm_scoes.", issue, issue, ""},
         {true, true, false, false, true, false, false}},
        {"mod_customcert_reset_emailed_cert",
         2,
         {email, email, email, email, email, email, ""},
         {true, true, false, false, true, false, false}},
    };
    // Sets a new pass date, then creates and runs the one routine that the number selects.
    auto run = [&](int routine) {
        newPass();
        Run(routine == 0   ? Comm().CheckCertificateValidityRoutine()
            : routine == 1 ? Comm().GenerateCertificateRoutine()
                           : Comm().EmailCertificateRoutine());
    };
    for (const Function& f : functions) {
        for (size_t i = 0; i < FAULT_COUNT; ++i) {
            Misbehaviour m = Faults("invalidrecord", i);
            SCOPED_TRACE(std::string(f.name) + ", " + m.name);
            Spoil(f.name, m);
            run(f.routine);
            EXPECT_EQ(Comm().ErrorString(), f.expected[i]);
            EXPECT_EQ(Comm().IsLoggedIn(), !f.endsLogin[i]);
            Server().BehaveAgain();
            // Some faults leave the login standing, and then the retry must work without a new
            // one. Where it was ended, logging in again also brings back the certificate token
            // that the routines need.
            if (!Comm().IsLoggedIn())
                Login();
            run(f.routine);
            EXPECT_EQ(Comm().ErrorString(), "");
        }
    }
}

}  // namespace
}  // namespace cueplay::lms::testing
