/*
 * Runs whole test attempts through ScoreManager and checks what they leave in the suspend data,
 * the app progress and a fake LMS. An attempt goes from StartNewAttempt, through responses
 * registered on the shared LastAttempt, to FinishAttempt, which is expected to count it, weigh it
 * against the best one, report its score and write the suspend data. The managers and the record
 * are reached through static Instance calls, so a TestWorld is built first to start from a fresh
 * state.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/AppController.h"
#include "scoring/ScoreManager.h"
#include "scoring/SuspendData.h"
#include "tests/scoring/FakeLmsReporter.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::core::AppController;
using cueplay::core::AppProgress;
using cueplay::scoring::AttemptData;
using cueplay::scoring::ScoreManager;
using cueplay::scoring::SuspendData;
using cueplay::testing::FakeLmsReporter;
using cueplay::testing::TestWorld;

namespace {

// Members are initialised in declaration order, so tw must stay above lms, whose initialiser
// already creates an object in that world.
struct ScoreFixture : ::testing::Test {
    TestWorld tw{0.25};
    FakeLmsReporter* lms = tw.World().CreateObject("LMS")->AddComponent<FakeLmsReporter>();

    ScoreFixture() {
        SuspendData::InitializeDefault();
        tw.Step();
    }

    // One test run: `correct` of `total` right, the critical question (if any) answered wrongly.
    void Run(int correct, int total, int criticalWrong = -1, double seconds = 10.0) {
        ScoreManager::Instance().StartNewAttempt(total);
        for (int i = 0; i < total; ++i) {
            // Run(4, 5) marks questions 0 to 3 right and 4 wrong. The default criticalWrong of -1
            // matches no index, so no response is then flagged critical.
            bool right = i < correct && i != criticalWrong;
            SuspendData::Instance()->LastAttempt->RegisterResponse(right, i, i == criticalWrong);
        }
        tw.StepSeconds(seconds);
        ScoreManager::Instance().FinishAttempt();
    }
};

TEST_F(ScoreFixture, FirstAttemptBecomesBestIsCountedReportedAndWritten) {
    ScoreManager::Instance().StartNewAttempt(3);
    std::shared_ptr<AttemptData> running = ScoreManager::Instance().Attempt();
    EXPECT_EQ(SuspendData::Instance()->LastAttempt, running);  // shared, not copied
    running->RegisterResponse(true, 0, false);
    running->RegisterResponse(true, 2, false);
    tw.StepSeconds(75.5);
    ScoreManager::Instance().FinishAttempt();

    SuspendData& data = *SuspendData::Instance();
    EXPECT_EQ(data.BestAttempt, running);
    EXPECT_EQ(data.LastAttempt, running);
    EXPECT_EQ(data.NumAttempts, 1);
    EXPECT_NEAR(running->Time(), 75.5f, 1e-3);
    // The half second is dropped: 75.5 s is one minute and 15 s, not 01:16.
    EXPECT_EQ(running->GetTime(), "01:15");
    ASSERT_EQ(lms->scores.size(), 1u);
    // Question 1 was never answered and counts as wrong, so 2 of 3 right is 66.67 percent, cut to
    // 66 rather than rounded up.
    EXPECT_EQ(lms->scores[0].score, 66);
    ASSERT_EQ(lms->writes.size(), 1u);
    EXPECT_EQ(lms->writes[0].NumAttempts, 1);  // written after counting
    EXPECT_EQ(ScoreManager::Instance().Attempt(), nullptr);
    // A failed attempt changes neither the progress nor the date of the last pass.
    EXPECT_EQ(data.DateOfLastPass, 0);
    EXPECT_EQ(AppController::Instance().GetAppProgress(), AppProgress::Initial);
}

TEST_F(ScoreFixture, FinishWithoutARunningAttemptChangesNothing) {
    ScoreManager::Instance().FinishAttempt();
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 0);
    EXPECT_TRUE(lms->scores.empty());
    EXPECT_TRUE(lms->writes.empty());
}

TEST_F(ScoreFixture, PassSetsTheDateOfLastPassAndRaisesTheProgress) {
    using namespace std::chrono;
    // The stored date has whole seconds, so clock readings cut the same way before and after the
    // run bound it even when a second ticks over in between.
    auto before = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    Run(4, 5);
    auto after = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    SuspendData& data = *SuspendData::Instance();
    EXPECT_GE(data.DateOfLastPass, before);
    EXPECT_LE(data.DateOfLastPass, after);
    EXPECT_EQ(AppController::Instance().GetAppProgress(), AppProgress::TestingPassed);
    EXPECT_EQ(data.Progress, 3);
    EXPECT_TRUE(tw.Logs().Contains("Passed attempt, setting date of last pass: " +
                                   std::to_string(data.DateOfLastPass)));
    // The progress write, then the attempt's own write.
    EXPECT_EQ(lms->writes.size(), 2u);
}

TEST(ScoreManagerTest, BestAttemptRules) {
    struct Case {
        const char* name;
        // The critical columns hold the index of the question answered critically wrong, which
        // also loses its right answer: 9 correct with critical 0 leaves questions 1 to 8 right,
        // still more than the 5 of the best attempt it fails to replace.
        int bestCorrect, bestCritical;  // of 10; -1 = no critical failure
        int newCorrect, newCritical;
        bool replaces;
    };
    const Case cases[] = {
        {"higher score replaces", 7, -1, 9, -1, true},
        {"a tie keeps the older", 9, -1, 9, -1, false},
        {"lower score keeps", 9, -1, 5, -1, false},
        {"higher score with a critical failure keeps", 5, -1, 9, 0, false},
        {"a critically failed best is always replaced", 10, 9, 2, 0, true},
        {"a critically failed best is replaced by a clean one", 10, 9, 1, -1, true},
    };
    for (const Case& c : cases) {
        TestWorld tw(0.25);
        tw.World().CreateObject("LMS")->AddComponent<FakeLmsReporter>();
        SuspendData::InitializeDefault();
        auto run = [&](int correct, int critical) {
            ScoreManager::Instance().StartNewAttempt(10);
            for (int i = 0; i < 10; ++i) {
                bool wrongCritical = i == critical;
                SuspendData::Instance()->LastAttempt->RegisterResponse(i < correct && !wrongCritical, i,
                                                                       wrongCritical);
            }
            // Taken before finishing, since Attempt() is null afterwards.
            auto attempt = ScoreManager::Instance().Attempt();
            ScoreManager::Instance().FinishAttempt();
            return attempt;
        };
        auto first = run(c.bestCorrect, c.bestCritical);
        auto second = run(c.newCorrect, c.newCritical);
        // Pointers are compared, not scores, so the tie case can tell the older attempt from an
        // equal newer one.
        EXPECT_EQ(SuspendData::Instance()->BestAttempt, c.replaces ? second : first) << c.name;
        EXPECT_EQ(SuspendData::Instance()->LastAttempt, second) << c.name;
        EXPECT_EQ(SuspendData::Instance()->NumAttempts, 2) << c.name;
    }
}

TEST_F(ScoreFixture, NewAttemptDropsTheUnfinishedOne) {
    ScoreManager::Instance().StartNewAttempt(2);
    // Holding the pointer keeps the first attempt alive, so the second cannot be allocated at the
    // same address and the inequality below means something.
    auto dropped = ScoreManager::Instance().Attempt();
    ScoreManager::Instance().StartNewAttempt(4);
    EXPECT_NE(ScoreManager::Instance().Attempt(), dropped);
    EXPECT_EQ(SuspendData::Instance()->LastAttempt->Responses.size(), 4u);
    ScoreManager::Instance().FinishAttempt();
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 1);
}

TEST(ScoreManagerTest, WorksWithoutACommunicatorOrLoadedSuspendData) {
    TestWorld tw;
    ScoreManager::Instance().StartNewAttempt(1);
    // No record was made beforehand, so StartNewAttempt must create one; the assertion stops the
    // test before a null record is dereferenced.
    ASSERT_TRUE(SuspendData::Loaded());
    SuspendData::Instance()->LastAttempt->RegisterResponse(true, 0, false);
    ScoreManager::Instance().FinishAttempt();
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 1);
    EXPECT_EQ(SuspendData::Instance()->BestAttempt->GetScore(), 100);
    EXPECT_TRUE(tw.Logs().Contains("No LMS communicator: the attempt is kept in the suspend data only."));
}

}  // namespace
