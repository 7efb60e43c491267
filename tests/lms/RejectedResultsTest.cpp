#include <gtest/gtest.h>

#include <filesystem>

#include "content/loading/ModuleProfile.h"
#include "core/AppController.h"
#include "lms/RejectedResults.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/lms/LmsFixture.h"

namespace cueplay::lms::testing {
namespace {

using devserver::Fault;
using engine::LogLevel;
using scoring::SuspendData;

// The site refuses the first of two writes once. A refusal for good moves it aside and the write
// behind it goes through; anything that may pass keeps both waiting, in order.
TEST_F(LmsTest, ARefusedResultIsKeptAsideAndTheQueueGoesOn) {
    // One session serves all the cases, so the counters, the kept file and the stored tracks build
    // up from case to case.
    LoginAndInit();
    int notices = 0;
    Comm().OnResultNotStored.Subscribe([&](MobileMoodleCommunicator&, const std::string& text) {
        ++notices;
        EXPECT_EQ(text, MobileMoodleCommunicator::RESULT_NOT_STORED);
    });
    struct Case {
        const char* what;
        Fault fault;
        bool forGood;
    };
    // The order matters: the final refusals come first, so an index into the kept results below
    // equals the index of the case. For example kept[4] is the fifth case, "invalidparameter".
    const Case cases[] = {
        {"the SCO was deleted", Fault::Moodle("cannotfindsco"), true},
        {"the learner may no longer write", Fault::Moodle("nopermissions"), true},
        {"the activity is gone", Fault::Moodle("invalidrecord"), true},
        {"the learner was unenrolled", Fault::Moodle("requireloginerror"), true},
        {"a value the site will not take", Fault::Moodle("invalidparameter"), true},
        {"the token expired (first call)", Fault::Moodle("accessexception"), false},
        {"the token expired", Fault::Moodle("invalidtoken"), false},
        {"a database error", Fault::Moodle("dmlwriteexception"), false},
        {"HTTP 500", Fault::Http(500), false},
        {"HTTP 503", Fault::Http(503), false},
        {"HTTP 404 from a proxy", Fault::Http(404), false},
    };
    size_t rejected = 0;
    int correct = 0;  // of 20: every attempt better than the last, so every score is reported
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fault is used up by one write. FinishAttempt queues the score before the suspend
        // data, so it is the score that is hit and the suspend data would be accepted if sent.
        Server().Misbehave("mod_scorm_insert_scorm_tracks", c.fault.Once());
        // Without this, a message of an earlier case would satisfy the log checks of this one.
        Player().Logs().Clear();
        FinishAttempt(Attempt(++correct, 20));
        WaitForOutbox();
        if (c.forGood) {
            ++rejected;
            EXPECT_EQ(Comm().PendingResults(), 0u);
            // The suspend data was queued behind the refused score and still reached the server.
            EXPECT_EQ(TrackValue(StoredTracks(), "cmi.suspend_data"), SuspendData::Serialize());
            EXPECT_TRUE(Player().Logs().Contains(
                LogLevel::Error,
                "The site refused a score result of student1 for good (" + c.fault.ErrorCode));
            EXPECT_TRUE(
                Player().Logs().Contains(LogLevel::Error, "lmsRejected.json, the results after it go on"));
        } else {
            // Both writes wait although the fault covered just one, which shows that the suspend
            // data was held back behind the score and did not overtake it.
            EXPECT_EQ(Comm().PendingResults(), 2u);
            EXPECT_TRUE(Player().Logs().Contains(LogLevel::Warning, "Results kept to send again later: 2"));
            Run(Comm().InitCourseRoutine(MODULE));  // the next successful request sends them
            WaitForOutbox();
            EXPECT_EQ(Comm().PendingResults(), 0u);
            // Each right answer of 20 is worth 5 points: the sixth case, the first that may pass,
            // has 6 right and stores "30".
            EXPECT_EQ(TrackValue(StoredTracks(), "cmi.core.score.raw"), std::to_string(correct * 5));
        }
        EXPECT_EQ(Comm().Rejected().Read().size(), rejected);
        // One notice for each final refusal and none for a delay, so the count reaches 5 with the
        // fifth case and stays there.
        EXPECT_EQ(notices, static_cast<int>(rejected));
    }
    EXPECT_EQ(Comm().ResultNotice(), MobileMoodleCommunicator::RESULT_NOT_STORED);

    // The refused results outlive the program, with their reasons; none is sent again.
    auto file = _folders.Writable() / RejectedResults::FILE_NAME;
    ASSERT_TRUE(std::filesystem::exists(file));
    StartPlayer();
    LoginAndInit();
    // A separate object over the same path reads what is on disk, not what the communicator may
    // hold in memory.
    auto kept = RejectedResults(file).Read();
    ASSERT_EQ(kept.size(), rejected);
    EXPECT_EQ(kept[0].ErrorCode, "cannotfindsco");
    EXPECT_EQ(kept[0].Message, "Could not find SCO");
    EXPECT_EQ(kept[0].Entry.Type, OutboxEntry::Kind::Score);
    // A score's parameters are the attempt, the SCO, the element and then its value, so index 3 is
    // the score: 1 of 20 right gives 5.
    EXPECT_EQ(kept[0].Entry.Parameters[3].second, "5");  // the first attempt's score
    EXPECT_GT(kept[0].Time, 0);
    EXPECT_EQ(kept[4].ErrorCode, "invalidparameter");
    // The notice belongs to the run in which the refusal happened; the entries still in the file
    // do not bring it back.
    EXPECT_EQ(Comm().ResultNotice(), "");
}

TEST(RejectedResultsFileTest, AnUnreadableFileIsMovedAsideNotOverwritten) {
    cueplay::testing::TempDataFolders folders;
    engine::LogCapture logs;
    auto file = folders.Writable() / RejectedResults::FILE_NAME;
    // Well-formed JSON, but with a number where the list of results belongs, so it is the content
    // and not the syntax that cannot be used.
    cueplay::testing::TempDataFolders::Write(file, "{\"rejected\": 5}");
    RejectedResults results(file);
    EXPECT_TRUE(results.Read().empty());
    // Keep has to succeed despite the bad file. The new entry then stands alone in a fresh file,
    // and the old text is found unchanged under the ".unreadable" name.
    ASSERT_TRUE(results.Keep({OutboxEntry{}, "cannotfindsco", "Could not find SCO", 1}));
    EXPECT_EQ(results.Read().size(), 1u);
    EXPECT_EQ(cueplay::testing::TempDataFolders::Read(folders.Writable() / "lmsRejected.json.unreadable"),
              "{\"rejected\": 5}");
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Rejected results file could not be read"));
}

// A site reached through a redirect (http to https, a missing "www.") gets every form as it was
// sent: as a GET without its body the login would read "Invalid username or password.".
TEST_F(LmsTest, ASiteBehindARedirectGetsEveryCall) {
    // HTTP clients commonly turn a POST into a GET after 301, 302 or 303, while 307 and 308 ask
    // for the same method and body again. Each status has to deliver the POST.
    for (int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        devserver::DevServerOptions options;
        options.RedirectTo = Server().BaseUrl();
        options.RedirectStatus = status;
        devserver::DevServer front(options);
        std::string error;
        ASSERT_TRUE(front.Start(error)) << error;
        StartPlayer(/*certsEnabled=*/true, COURSE, front.BaseUrl());
        // Limits the loop at the end to the calls made under this status.
        Server().Journal().Clear();

        LoginAndInit();
        FinishAttempt(8);
        WaitForOutbox();
        EXPECT_EQ(Comm().PendingResults(), 0u);
        EXPECT_EQ(TrackValue(StoredTracks(), "cmi.core.score.raw"), "80");
        Run(Comm().CheckCertificateValidityRoutine());
        EXPECT_EQ(Comm().ErrorString(), "");
        // Shows that the calls really passed through the redirecting server.
        EXPECT_FALSE(front.Journal().Entries().empty());
        for (const auto& entry : Server().Journal().Entries()) {
            EXPECT_EQ(entry.Method, "POST");
            EXPECT_EQ(entry.ErrorCode, "") << entry.Function;
        }
    }
}

TEST_F(LmsTest, AModuleNamedWithOtherLettersInOtherCaseStartsAndFindsItsNestedLaunchFile) {
    StartPlayer(false, "PUMPEN");
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
    // The "Ü" inside the word is a "ü" in the seed, so lowering just the ASCII letters would not
    // find the module.
    Run(Comm().InitCourseRoutine("ÜBERPRÜFUNG DER PUMPE"));
    ASSERT_TRUE(Comm().CourseInitialized());
    auto sco = Server().Store().Sco(Comm().ScoId());
    ASSERT_TRUE(sco);
    EXPECT_EQ(sco->Launch, "content/index.html");
    // Ties the SCO to the activity that was chosen, so that a launch file of the same name in
    // another package would not pass.
    EXPECT_EQ(sco->ScormId, Comm().ScormId());
}

TEST_F(LmsTest, TheCertificateIsNamedAfterTheModuleBeingStarted) {
    StartPlayer(/*certsEnabled=*/true);
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn());
    // No course initialisation in this run; the module started carries the name.
    core::AppController::Instance().SetProfile(std::make_shared<loading::ModuleProfile>(MODULE, "valve"));
    Run(Comm().CheckCertificateValidityRoutine());
    EXPECT_EQ(Comm().ErrorString(), "");
    // The journal keeps the call's parameters, so the name is checked as the site received it.
    auto checks = Calls("mod_customcert_check_cert_validity");
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(*checks[0].Param("certificatename"), MODULE);

    // Initialised under another letter case, the certificate still has the module's own name.
    Run(Comm().InitCourseRoutine("VALVE basics"));
    ASSERT_TRUE(Comm().CourseInitialized());
    // The course was asked for as "VALVE basics", and the mail request must still carry "Valve
    // Basics".
    Run(Comm().EmailCertificateRoutine());
    auto emails = Calls("mod_customcert_reset_emailed_cert");
    ASSERT_EQ(emails.size(), 1u);
    EXPECT_EQ(*emails[0].Param("certificatename"), MODULE);
}

}  // namespace
}  // namespace cueplay::lms::testing
