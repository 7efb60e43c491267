/*
 * Checks how one attempt turns its responses into a score, a pass or fail and a time text. Answers
 * enter through RegisterResponse, which also drops the cached score, so GetScore counts again
 * after it. A critical failure is kept apart from the responses and survives a later right answer.
 * An attempt made by FromStored keeps the score it was given instead of counting its responses.
 */
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "scoring/AttemptData.h"

using cueplay::engine::LogCapture;
using cueplay::engine::LogLevel;
using cueplay::scoring::AttemptData;

namespace {

// Answers every question: the first ones right, the rest wrong, none of them critical. A total of
// 0 gives an attempt without responses.
AttemptData WithCorrect(int correct, int total) {
    AttemptData attempt(total);
    for (int i = 0; i < total; ++i)
        attempt.RegisterResponse(i < correct, i, false);
    return attempt;
}

TEST(AttemptDataTest, ScoreIsTheSinglePrecisionPercentageAndPassIsEighty) {
    struct Case {
        int correct, total, score;
        bool passed;
    };
    // The score is cut, not rounded: 2 of 3 is 66.67 and gives 66, and 499 of 500 gives 99. 53 of
    // 100 gives 52, because 0.53 in single precision lies just below its true value. An attempt
    // without questions scores 0 instead of dividing by zero.
    const Case cases[] = {
        {4, 5, 80, true},      {3, 4, 75, false},    {2, 3, 66, false},    {0, 0, 0, false},
        {53, 100, 52, false},  {59, 100, 58, false}, {79, 100, 79, false}, {80, 100, 80, true},
        {100, 100, 100, true}, {0, 7, 0, false},     {499, 500, 99, true},
    };
    for (const Case& c : cases) {
        AttemptData attempt = WithCorrect(c.correct, c.total);
        EXPECT_EQ(attempt.GetScore(), c.score) << c.correct << " of " << c.total;
        EXPECT_EQ(attempt.Passed(), c.passed) << c.correct << " of " << c.total;
    }
}

TEST(AttemptDataTest, FreshAttemptHasAllResponsesFalse) {
    AttemptData attempt(3);
    EXPECT_EQ(attempt.Responses, std::vector<bool>({false, false, false}));
    EXPECT_EQ(attempt.GetScore(), 0);
    // A negative number of questions is taken as none.
    EXPECT_EQ(AttemptData(-2).Responses.size(), 0u);
}

TEST(AttemptDataTest, CriticalFailureBlocksThePassButNotTheScore) {
    AttemptData attempt = WithCorrect(10, 10);
    // Replaces the right answer to question 3, which leaves 9 of 10. A score of 90 would pass, so
    // only the critical failure can block it.
    attempt.RegisterResponse(false, 3, true);
    EXPECT_EQ(attempt.GetScore(), 90);
    EXPECT_TRUE(attempt.FailedCritical());
    EXPECT_FALSE(attempt.Passed());
    // A right second answer replaces the response but not the critical failure.
    attempt.RegisterResponse(true, 3, true);
    EXPECT_EQ(attempt.GetScore(), 100);
    EXPECT_TRUE(attempt.FailedCritical());
    EXPECT_FALSE(attempt.Passed());
}

TEST(AttemptDataTest, SecondAnswerReplacesTheFirst) {
    AttemptData attempt(2);
    attempt.RegisterResponse(true, 0, false);
    attempt.RegisterResponse(false, 0, false);
    EXPECT_EQ(attempt.Responses, std::vector<bool>({false, false}));
    // A wrong answer sets the critical failure only when its question is marked critical.
    EXPECT_FALSE(attempt.FailedCritical());
    attempt.RegisterResponse(true, 1, true);
    EXPECT_EQ(attempt.GetScore(), 50);
}

TEST(AttemptDataTest, IndexOutsideTheResponsesIsRefusedAndLogged) {
    LogCapture logs;
    AttemptData attempt = WithCorrect(2, 2);
    // With two questions the valid indexes are 0 and 1. A refused response must leave no trace, so
    // the critical flag passed here has no effect.
    EXPECT_FALSE(attempt.RegisterResponse(false, 2, true));
    EXPECT_FALSE(attempt.RegisterResponse(false, -1, true));
    EXPECT_EQ(attempt.GetScore(), 100);
    EXPECT_FALSE(attempt.FailedCritical());
    EXPECT_TRUE(
        logs.Contains(LogLevel::Error, "Response for question 2 ignored: the attempt has 2 questions"));
}

TEST(AttemptDataTest, ScoreIsCachedUntilTheNextResponse) {
    AttemptData attempt = WithCorrect(1, 2);
    EXPECT_EQ(attempt.GetScore(), 50);
    attempt.Responses[1] = true;  // not through RegisterResponse: the cache stays
    EXPECT_EQ(attempt.GetScore(), 50);
    // Question 0 was already right, so this changes no response. It only drops the cache, and the
    // new count finds both right.
    attempt.RegisterResponse(true, 0, false);
    EXPECT_EQ(attempt.GetScore(), 100);
}

TEST(AttemptDataTest, StoredAttemptKeepsItsStoredScore) {
    // One right of two would count as 50. The stored 85 stays and also decides the pass.
    AttemptData stored = AttemptData::FromStored({true, false}, 85, 12.5f);
    EXPECT_EQ(stored.GetScore(), 85);
    EXPECT_TRUE(stored.Passed());
    EXPECT_FALSE(stored.FailedCritical());
    EXPECT_FLOAT_EQ(stored.Time(), 12.5f);
}

TEST(AttemptDataTest, TheRunningAttemptTellsNotAnsweredFromWrongAndAStoredOneCannot) {
    using cueplay::scoring::QuestionResult;
    AttemptData running(3);
    running.RegisterResponse(true, 0, false);
    // Question 1 is skipped on purpose, which leaves a gap between two answered ones.
    running.RegisterResponse(false, 2, false);
    EXPECT_EQ(running.Result(0), QuestionResult::Correct);
    EXPECT_EQ(running.Result(1), QuestionResult::NotAnswered);
    EXPECT_EQ(running.Result(2), QuestionResult::Wrong);
    EXPECT_EQ(running.Result(3), QuestionResult::NotAnswered) << "outside the attempt";
    EXPECT_EQ(running.NumAnswered(), 2);
    EXPECT_EQ(running.GetScore(), 33) << "the unanswered question counts as wrong";

    // The suspend data keeps the responses only: a stored false reads as the wrong answer it was scored as.
    AttemptData stored = AttemptData::FromStored(running.Responses, 33, 12.0f);
    EXPECT_EQ(stored.Result(1), QuestionResult::Wrong);
    // All three count as answered, since the stored form holds no trace of the gap.
    EXPECT_EQ(stored.NumAnswered(), 3);
}

TEST(AttemptDataTest, TimeShowsMinutesAndSecondsWithoutHours) {
    // Fractions are cut, so 59.99 s stays at 59 seconds. 3723 s is 1 h 2 min 3 s and shows 02:03,
    // as the hour is dropped. A negative time shows as zero.
    const std::pair<float, const char*> cases[] = {
        {59.99f, "00:59"}, {60.0f, "01:00"}, {3723.0f, "02:03"}, {75.9f, "01:15"},
        {0.0f, "00:00"},   {0.7f, "00:00"},  {-5.0f, "00:00"},   {3599.9f, "59:59"},
    };
    for (auto [seconds, shown] : cases) {
        AttemptData attempt(1);
        attempt.SetTime(seconds);
        EXPECT_EQ(attempt.GetTime(), shown) << seconds;
    }
}

}  // namespace
