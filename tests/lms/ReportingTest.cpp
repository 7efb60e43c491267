#include <gtest/gtest.h>

#include <filesystem>

#include "lms/ResultOutbox.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/lms/LmsFixture.h"

namespace cueplay::lms::testing {
namespace {

using devserver::ParamList;
using engine::LogLevel;
using scoring::AttemptData;
using scoring::SuspendData;

// Initialisation makes three calls, for the SCOs, the attempt count and the user data, and each
// must appear exactly once in the journal.
TEST_F(LmsTest, CourseInitialisationAsksForTheModulesScoAndReadsItsSuspendData) {
    Login();
    Run(Comm().InitCourseRoutine("valve BASICS"));  // letter case does not matter
    ASSERT_TRUE(Comm().CourseInitialized());
    EXPECT_EQ(Comm().ScormId(), Comm().AvailableModules()[0].id);
    auto scoes = Server().Store().Scoes(Comm().ScormId());
    ASSERT_EQ(scoes.size(), 2u);  // the organisation row first
    EXPECT_EQ(Comm().ScoId(), scoes[1].Id);
    const std::string scormId = std::to_string(Comm().ScormId());
    const char* rest = "/webservice/rest/server.php";
    auto scoCalls = Calls("mod_scorm_get_scorm_scoes");
    ASSERT_EQ(scoCalls.size(), 1u);
    ExpectForm(scoCalls[0], rest,
               RestParams(scoCalls[0], "mod_scorm_get_scorm_scoes", {{"scormid", scormId}}));
    auto countCalls = Calls("mod_scorm_get_scorm_attempt_count");
    ASSERT_EQ(countCalls.size(), 1u);
    ExpectForm(countCalls[0], rest,
               RestParams(countCalls[0], "mod_scorm_get_scorm_attempt_count",
                          {{"scormid", scormId}, {"userid", std::to_string(Comm().UserId())}}));
    auto dataCalls = Calls("mod_scorm_get_scorm_user_data");
    ASSERT_EQ(dataCalls.size(), 1u);
    // The user data is asked for under attempt 1 even though this learner has no stored attempt
    // yet.
    ExpectForm(
        dataCalls[0], rest,
        RestParams(dataCalls[0], "mod_scorm_get_scorm_user_data", {{"scormid", scormId}, {"attempt", "1"}}));
    ASSERT_NE(SuspendData::Instance(), nullptr);
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 0);  // nothing stored yet: the default record
    EXPECT_TRUE(Player().Logs().Contains("Got scorm id: " + scormId));
    EXPECT_TRUE(Player().Logs().Contains("Got sco id: " + std::to_string(scoes[1].Id)));

    // Written in one run, read back in the next.
    FinishAttempt(Attempt(9));
    WaitForOutbox();
    EXPECT_TRUE(Player().Logs().Contains("Wrote sus data"));
    // What the server holds must equal the current record character for character, as the next run
    // has nothing else to restore it from.
    EXPECT_EQ(TrackValue(StoredTracks(), "cmi.suspend_data"), SuspendData::Serialize());
    // The new run reads the record back from the site: one attempt, with 9 of 10 right as the
    // best, which is a score of 90.
    StartPlayer();
    LoginAndInit();
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 1);
    ASSERT_TRUE(SuspendData::Instance()->BestAttempt);
    EXPECT_EQ(SuspendData::Instance()->BestAttempt->GetScore(), 90);
}

TEST_F(LmsTest, AModuleWithoutAnIndexScoIsNotInitialised) {
    Login();
    // The module is found by name, but its single SCO does not launch index.html, so there is no
    // SCO to report to.
    Run(Comm().InitCourseRoutine("Pump Module"));
    EXPECT_FALSE(Comm().CourseInitialized());
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, "SCO ID not received"));
    // The chain stops at the missing SCO and asks nothing further about the module.
    EXPECT_TRUE(Calls("mod_scorm_get_scorm_attempt_count").empty());
}

TEST_F(LmsTest, InitialisationStopsWhenTheAttemptCountOrUserDataFail) {
    Login();
    // A function set to fail keeps failing until it is given an empty code. The count is asked for
    // before the user data, so this fault has to be lifted before the second one can be reached.
    Server().FailFunction("mod_scorm_get_scorm_attempt_count", "nopermissions");
    Run(Comm().InitCourseRoutine(MODULE));
    EXPECT_FALSE(Comm().CourseInitialized());
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, "Number of attempts not received"));
    Server().FailFunction("mod_scorm_get_scorm_attempt_count", "");
    Server().FailFunction("mod_scorm_get_scorm_user_data", "invalidparameter");
    Run(Comm().InitCourseRoutine(MODULE));
    EXPECT_FALSE(Comm().CourseInitialized());
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, "Error getting suspend data: "));
    Server().FailFunction("mod_scorm_get_scorm_user_data", "");
    // Neither failure spoils the session: the same login can initialise the course once both calls
    // answer.
    Run(Comm().InitCourseRoutine(MODULE));
    EXPECT_TRUE(Comm().CourseInitialized());
}

TEST_F(LmsTest, ScoreTrackIsSentAsIncompleteWithTheSuspendData) {
    LoginAndInit();
    AttemptData attempt = Attempt(17, 20);  // 85
    FinishAttempt(attempt);
    WaitForOutbox();
    auto writes = Calls("mod_scorm_insert_scorm_tracks");
    // One attempt makes two writes, the score first and the suspend data second.
    ASSERT_EQ(writes.size(), 2u);
    const std::string scoId = std::to_string(Comm().ScoId());
    const char* rest = "/webservice/rest/server.php";
    // ExpectForm compares names and order exactly, so the track numbers are part of the check: 3
    // and 4 for the score and its status, 0 for the suspend data.
    ExpectForm(writes[0], rest,
               RestParams(writes[0], "mod_scorm_insert_scorm_tracks",
                          {{"attempt", "1"},
                           {"scoid", scoId},
                           {"tracks[3][element]", "cmi.core.score.raw"},
                           {"tracks[3][value]", "85"},
                           {"tracks[4][element]", "cmi.core.lesson_status"},
                           {"tracks[4][value]", "incomplete"}}));
    ExpectForm(writes[1], rest,
               RestParams(writes[1], "mod_scorm_insert_scorm_tracks",
                          {{"attempt", "1"},
                           {"scoid", scoId},
                           {"tracks[0][element]", "cmi.suspend_data"},
                           {"tracks[0][value]", SuspendData::Serialize()}}));
    // The journal shows what was sent; the stored tracks show that the server accepted it under
    // the right elements.
    auto tracks = StoredTracks();
    EXPECT_EQ(TrackValue(tracks, "cmi.core.score.raw"), "85");
    EXPECT_EQ(TrackValue(tracks, "cmi.core.lesson_status"), "incomplete");  // even for a pass
    EXPECT_EQ(TrackValue(tracks, "cmi.suspend_data"), SuspendData::Serialize());
    auto& logs = Player().Logs();
    for (const char* text : {"Doing register score", "Sending scores for attempt: 1", "Scores updated ",
                             "Writing suspend data for attempt: 1", "Wrote sus data"})
        EXPECT_TRUE(logs.Contains(text)) << text;
    EXPECT_EQ(Comm().PendingResults(), 0u);
}

TEST_F(LmsTest, SuspendDataIsNotWrittenBeforeTheFirstAttempt) {
    LoginAndInit();
    // Called directly, without FinishAttempt, so the record still counts no attempts. Nothing is
    // queued and the wait below has nothing to send.
    Comm().WriteSuspendData();
    WaitForOutbox();
    EXPECT_TRUE(Player().Logs().Contains("Cannot write suspend data until an attempt is made"));
    EXPECT_TRUE(Calls("mod_scorm_insert_scorm_tracks").empty());
}

TEST_F(LmsTest, ResultsSurviveAnOutageAndARestartAndArriveInOrder) {
    LoginAndInit();
    FinishAttempt(Attempt(5));  // confirmed at once
    WaitForOutbox();
    // Confirms that the first attempt is fully stored before the outage, so that what waits later
    // comes from the other two.
    ASSERT_EQ(Calls("mod_scorm_insert_scorm_tracks").size(), 2u);

    Server().Stop();
    FinishAttempt(Attempt(7));
    WaitForOutbox();
    // Kept as text because Serialize reads the current record, which the next attempt changes.
    const std::string afterSecond = SuspendData::Serialize();
    FinishAttempt(Attempt(9));
    WaitForOutbox();
    const std::string latest = SuspendData::Serialize();
    // If both texts were equal, the check of the last write could not tell the newest suspend data
    // from the replaced one.
    ASSERT_NE(latest, afterSecond);
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, "Error sending scores: "));
    // Two scores and only the newest suspend data wait, in the learner's data folder.
    EXPECT_EQ(Comm().PendingResults(), 3u);
    EXPECT_TRUE(std::filesystem::exists(_folders.Writable() / ResultOutbox::FILE_NAME));

    // The program ends during the outage and starts again once the site is back.
    StopPlayer();
    std::string error;
    ASSERT_TRUE(Server().Start(error)) << error;
    // The journal outlives the server's stop, so the two writes of the first attempt have to be
    // dropped before counting.
    Server().Journal().Clear();
    StartPlayer();
    // Read from the file alone, as nobody has logged in yet: the scores 70 and 90 and one suspend
    // data write.
    EXPECT_EQ(Comm().PendingResults(), 3u);
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn());
    // The login by itself sets the waiting results going; no new attempt and no initialisation is
    // needed.
    WaitForOutbox();
    EXPECT_EQ(Comm().PendingResults(), 0u);
    auto writes = Calls("mod_scorm_insert_scorm_tracks");
    ASSERT_EQ(writes.size(), 3u);
    // The scores go out in the order they were made, 70 and then 90, followed by the suspend data
    // that covers both.
    EXPECT_EQ(*writes[0].Param("tracks[3][value]"), "70");
    EXPECT_EQ(*writes[1].Param("tracks[3][value]"), "90");
    EXPECT_EQ(*writes[2].Param("tracks[0][value]"), latest);
    // Sent with the new session's token, before the course was initialised again.
    EXPECT_EQ(*writes[0].Param("wstoken"), *Calls("core_webservice_get_site_info")[0].Param("wstoken"));
    EXPECT_TRUE(Calls("mod_scorm_get_scorm_user_data").empty());
    Run(Comm().InitCourseRoutine(MODULE));
    ASSERT_TRUE(Comm().CourseInitialized());
    // The attempts with 5, 7 and 9 right are all counted, though the suspend data written after
    // the second was not sent itself.
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 3);
    auto tracks = StoredTracks();
    EXPECT_EQ(TrackValue(tracks, "cmi.core.score.raw"), "90");
    EXPECT_EQ(TrackValue(tracks, "cmi.suspend_data"), latest);

    // Nothing is sent twice in a later run.
    StartPlayer();
    // The confirmed entries were also removed from the file, otherwise a new player would load
    // them again.
    EXPECT_EQ(Comm().PendingResults(), 0u);
}

TEST_F(LmsTest, AnUnconfirmedWriteIsSentAgainWithTheNextSuccessfulOne) {
    LoginAndInit();
    // "invalidtoken" is an error that may pass. With a final refusal the score would be moved
    // aside and would not wait here.
    Server().FailFunction("mod_scorm_insert_scorm_tracks", "invalidtoken");
    FinishAttempt(Attempt(6));
    WaitForOutbox();
    EXPECT_TRUE(Player().Logs().Contains("Scores not updated"));
    EXPECT_EQ(Comm().PendingResults(), 2u);  // an answer without "trackids" confirms nothing

    Server().FailFunction("mod_scorm_insert_scorm_tracks", "");
    // Drops the failed tries, so the count below covers only what is sent after the site recovers.
    Server().Journal().Clear();
    // The queue held score 60 and its suspend data. This attempt adds score 80 and replaces the
    // waiting suspend data, which leaves three writes and not four.
    FinishAttempt(Attempt(8));
    WaitForOutbox();
    EXPECT_EQ(Comm().PendingResults(), 0u);
    auto writes = Calls("mod_scorm_insert_scorm_tracks");
    ASSERT_EQ(writes.size(), 3u);  // score 60, score 80, then the newest suspend data only
    EXPECT_EQ(*writes[0].Param("tracks[3][value]"), "60");
    EXPECT_EQ(*writes[1].Param("tracks[3][value]"), "80");
    EXPECT_EQ(*writes[2].Param("tracks[0][value]"), SuspendData::Serialize());
}

TEST_F(LmsTest, AnotherLearnersResultsWaitForThatLearner) {
    LoginAndInit();
    // Stopped before the attempt, so both of student1's writes are left in the file.
    Server().Stop();
    FinishAttempt(Attempt(7));
    WaitForOutbox();
    StopPlayer();
    std::string error;
    ASSERT_TRUE(Server().Start(error)) << error;
    Server().Journal().Clear();
    StartPlayer();
    // Possible only in a new run, as a second user name is refused within the same one.
    Login("student2", OTHER_PASSWORD);
    ASSERT_TRUE(Comm().IsLoggedIn());
    WaitForOutbox();
    EXPECT_TRUE(Calls("mod_scorm_insert_scorm_tracks").empty());
    // The count takes in every waiting entry, also those of a learner who is not logged in, so the
    // 2 are still there and unsent.
    EXPECT_EQ(Comm().PendingResults(), 2u);
}

TEST(ResultOutboxTest, AnUnreadableFileIsMovedAsideNotOverwritten) {
    cueplay::testing::TempDataFolders folders;
    engine::LogCapture logs;
    auto path = folders.Writable() / ResultOutbox::FILE_NAME;
    // Readable as JSON, but its one entry has a kind and nothing else, so it cannot be turned into
    // a result.
    cueplay::testing::TempDataFolders::Write(path, "{\"entries\": [{\"kind\": 3}]}");
    ResultOutbox outbox(path);
    // Loading is a step of its own after construction. A bad file leaves the queue empty and
    // usable, and its content stays on disk under another name.
    outbox.Load();
    EXPECT_TRUE(outbox.Entries().empty());
    EXPECT_TRUE(std::filesystem::exists(folders.Writable() / "lmsOutbox.json.unreadable"));
    EXPECT_TRUE(logs.Contains(LogLevel::Error, "Unsent results file could not be read"));
}

}  // namespace
}  // namespace cueplay::lms::testing
