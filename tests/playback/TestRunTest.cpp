/*
 * Plays whole test runs out of order and checks the attempt that is left behind: its responses,
 * score, log line and the screen that follows. Activities are added in lesson order and run with
 * the frame helpers of the controller fixture, whose state these tests share. Jumps go through
 * PlayActivity, PreviousActivity and ReturnToMain. A question that was answered in a test comes
 * back frozen, while one that was left without an answer stays open, and at the end it counts as
 * wrong.
 */
#include <gtest/gtest.h>

#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/playback/ControllerFixture.h"

namespace cueplay::playback::testing {
namespace {

using scoring::QuestionResult;

// A test run walked as a learner might who wants the score without the procedure: by the activities
// menu, Previous and finishing early. Each answer counts for its own question, once.
class TestRunTest : public InteractiveControllerTest {
  protected:
    // Reads the suspend data anew at each call, so a test sees the attempt as it stands at that
    // moment.
    std::shared_ptr<scoring::AttemptData> Attempt() const {
        return scoring::SuspendData::Instance()->LastAttempt;
    }
    // Compares the beginning only, since the toast adds a line break and may carry more text after
    // it.
    bool ToastReads(const std::string& text) const { return toastText->GetText().find(text) == 0; }
};

TEST_F(TestRunTest, RepeatingOneQuestionFromTheMenuCountsItOnceAndTheRestAsNotAnswered) {
    AddVideo("Intro");
    std::vector<FakeActivity*> questions;
    // The intro video is activity 0, so question q is activity q + 1 and the closing video is
    // activity 7. Every second question is built at the start, the others at their cue.
    for (int i = 0; i < 6; ++i)
        questions.push_back(Add("Q" + std::to_string(i), Node({{1.0f, false, 0.0f}}), i % 2 == 0));
    AddVideo("Done");
    Start(AppState::Testing);
    FakeActivity* first = questions[0];
    ASSERT_TRUE(RunUntil([&] { return !first->CueCalls.empty(); }));
    first->Answer(true);
    ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 2; }));

    for (int repeat = 0; repeat < 5; ++repeat) {
        // Each visit must stop the activity exactly once more, so the count is taken before the
        // jump.
        int stopped = first->Stopped;
        // PlayActivity counts all activities, videos included, while QuestionIndex counts
        // questions only. Activity 1 is therefore question 0.
        controller->PlayActivity(1);  // what the menu entry "2. Q0" does
        EXPECT_EQ(controller->QuestionIndex(), 0);
        ASSERT_TRUE(RunUntil([&] { return first->Stopped == stopped + 1; }, 5)) << "shown frozen";
        Run(0.5);  // a toast replacing another waits a moment
        EXPECT_TRUE(ToastReads("Already answered: correct.")) << toastText->GetText();
        EXPECT_TRUE(next->IsActiveSelf());
        // The answers alternate between right and wrong, so neither kind may change the result
        // already recorded.
        first->Answer(repeat % 2 == 0);  // whatever the activity makes of a click, nothing is judged
        Run(FRAME * 2);
        EXPECT_TRUE(ToastReads("Already answered: correct.")) << toastText->GetText();
        ASSERT_TRUE(RunUntil([&] { return controller->ActivityIndex() == 2; })) << "it moves on by itself";
    }
    // Jumps over the questions that are left to the closing video, after which the run ends by
    // itself.
    controller->PlayActivity(7);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));

    auto attempt = Attempt();
    ASSERT_TRUE(attempt);
    EXPECT_EQ(attempt->Responses, (std::vector<bool>{true, false, false, false, false, false}));
    // One of six is 16.67 percent, and the score is cut to 16.
    EXPECT_EQ(attempt->GetScore(), 16);
    EXPECT_FALSE(attempt->Passed());
    EXPECT_EQ(attempt->Result(0), QuestionResult::Correct);
    // In the responses these are false like wrong answers. Only Result tells that they were never
    // answered.
    for (int q = 1; q < 6; ++q)
        EXPECT_EQ(attempt->Result(q), QuestionResult::NotAnswered) << q;
    EXPECT_TRUE(tw.Logs().Contains("Test attempt finished: 1 of 6 right, 5 not answered, score 16, failed"));
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ScoreScreen);
}

// One way through the same walk: the state it runs in, whether the first question is built at the
// start, and whether its first answer is right. The name becomes part of the test's name, so it
// has to be unique and free of spaces.
struct BackCase {
    const char* name;
    AppState state;
    bool uiAtStart;
    bool firstCorrect;
};

// GoogleTest finds this by its name and type, and prints the case's name instead of its bytes.
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class PreviousIntoAnAnsweredQuestion : public TestRunTest, public ::testing::WithParamInterface<BackCase> {};

TEST_P(PreviousIntoAnAnsweredQuestion, TakesNoNewAnswerInATestAndANewOneInTraining) {
    const BackCase& c = GetParam();
    FakeActivity* first = Add("First", Node({{1.0f, false, 0.0f}}, 3), c.uiAtStart);
    FakeActivity* second = Add("Second", Node({{1.0f, false, 0.0f}}, 3));
    Start(c.state);
    ASSERT_TRUE(RunUntil([&] { return !first->CueCalls.empty(); }));
    first->Answer(c.firstCorrect);
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == second; }));
    // The second question is reached but not answered before going back, which is what leaves it
    // open for later.
    ASSERT_TRUE(RunUntil([&] { return !second->CueCalls.empty(); }));

    int stopped = first->Stopped;
    controller->PreviousActivity();
    ASSERT_EQ(controller->CurrentActivity(), first);
    // The first visit built the question once, so a size of two means it was built again for this
    // one.
    ASSERT_TRUE(RunUntil([&] { return first->Generated.size() == 2; })) << "the question is shown again";
    Run(FRAME * 2);
    // Training keeps no final answer: the question opens again, and a new answer is judged as if
    // it were the first.
    if (c.state == AppState::Training) {
        EXPECT_EQ(first->Stopped, stopped) << "open for answers";
        first->Answer(true);
        Run(FRAME * 2);
        EXPECT_EQ(first->Stopped, stopped + 1) << "judged and ended again";
        ASSERT_TRUE(RunUntil([&] { return ToastReads("Correct!"); }, 2));
        return;
    }
    EXPECT_EQ(first->Stopped, stopped + 1) << "frozen as soon as it is shown";
    const std::string shown = c.firstCorrect ? "Already answered: correct." : "Already answered: incorrect.";
    ASSERT_TRUE(RunUntil([&] { return ToastReads(shown); }, 2)) << toastText->GetText();
    // The opposite of the recorded answer, so a change in the toast or in the responses would be
    // noticed.
    first->Answer(!c.firstCorrect);
    Run(FRAME * 2);
    EXPECT_TRUE(ToastReads(shown)) << toastText->GetText();
    EXPECT_EQ(Attempt()->Responses, (std::vector<bool>{c.firstCorrect, false}));
    EXPECT_EQ(Attempt()->Result(1), QuestionResult::NotAnswered) << "the second was left before its answer";
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == second; }));
    // The list still holds the cue of the first visit. Without clearing it the wait below would
    // end at once, before the question is open.
    second->CueCalls.clear();
    ASSERT_TRUE(RunUntil([&] { return !second->CueCalls.empty(); }));
    second->Answer(true);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    // The second question takes its answer now, because being shown before did not count as
    // answering it.
    EXPECT_EQ(Attempt()->Responses, (std::vector<bool>{c.firstCorrect, true}));
}

// The training case has to start with a right answer. With three attempts a wrong one would leave
// the first question open, and the second would not be reached. The function at the end names each
// test after its case.
INSTANTIATE_TEST_SUITE_P(Cases, PreviousIntoAnAnsweredQuestion,
                         ::testing::Values(BackCase{"TestWrongAtTheCue", AppState::Testing, false, false},
                                           BackCase{"TestRightFromTheStart", AppState::Testing, true, true},
                                           BackCase{"Training", AppState::Training, false, true}),
                         [](const ::testing::TestParamInfo<BackCase>& info) { return info.param.name; });

TEST_F(TestRunTest, LeavingFromTheMenuCountsTheQuestionsNotAnsweredAsWrong) {
    FakeActivity* first = Add("First", Node({{1.0f, false, 0.0f}}));
    FakeActivity* second = Add("Second", Node({{1.0f, false, 0.0f}}));
    Add("Third", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Testing);
    ASSERT_TRUE(RunUntil([&] { return !first->CueCalls.empty(); }));
    first->Answer(true);
    ASSERT_TRUE(RunUntil([&] { return controller->CurrentActivity() == second; }));
    // Leaving early still closes the attempt. It is counted and stored like a finished one, but
    // leads to the module screen and not to the score screen.
    controller->ReturnToMain();  // the settings menu's "Back to the module screen"
    tw.Step(2);

    scoring::SuspendData& data = *scoring::SuspendData::Instance();
    ASSERT_TRUE(data.LastAttempt);
    EXPECT_EQ(data.NumAttempts, 1);
    // With a single attempt made, the best and the last are the same object.
    EXPECT_EQ(data.BestAttempt, data.LastAttempt);
    EXPECT_EQ(data.LastAttempt->Responses, (std::vector<bool>{true, false, false}));
    // One of three is 33.3 percent, cut to 33, since the two open questions stay in the total.
    EXPECT_EQ(data.LastAttempt->GetScore(), 33);
    EXPECT_FALSE(data.LastAttempt->Passed());
    EXPECT_EQ(data.LastAttempt->Result(0), QuestionResult::Correct);
    EXPECT_EQ(data.LastAttempt->Result(1), QuestionResult::NotAnswered);
    EXPECT_EQ(data.LastAttempt->Result(2), QuestionResult::NotAnswered);
    EXPECT_TRUE(tw.Logs().Contains("Test attempt finished: 1 of 3 right, 2 not answered, score 33, failed"));
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ModuleScreen);
}

TEST_F(TestRunTest, AnInOrderRunRecordsEachAnswerAtItsPlaceAmongTheQuestions) {
    AddVideo("Intro");
    FakeActivity* a = Add("A", Node({{1.0f, false, 0.0f}}));
    AddVideo("Between");
    FakeActivity* b = Add("B", Node({{1.0f, false, 0.0f}}), true);
    FakeActivity* c = Add("C", Node({{1.0f, false, 0.0f}}));
    Start(AppState::Testing);
    const std::vector<std::pair<FakeActivity*, bool>> answers = {{a, true}, {b, false}, {c, true}};
    // The questions are activities 1, 3 and 4, but the videos between them take no place in the
    // attempt.
    const int expectedQuestion[] = {0, 1, 2};
    for (size_t i = 0; i < answers.size(); ++i) {
        auto [activity, correct] = answers[i];
        // The name bound by the line above is copied into a capture of its own, because C++17 does
        // not let a lambda capture a structured binding directly.
        ASSERT_TRUE(RunUntil([a = activity] { return !a->CueCalls.empty(); })) << activity->Name;
        EXPECT_EQ(controller->QuestionIndex(), expectedQuestion[i]);
        activity->Answer(correct);
        Run(FRAME * 2);
    }
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(Attempt()->Responses, (std::vector<bool>{true, false, true}));
    // This one was answered, so it reads as wrong, unlike a question that was passed over.
    EXPECT_EQ(Attempt()->Result(1), QuestionResult::Wrong);
    // Two of three is 66.67 percent, cut to 66 and below the 80 needed. With nothing left open the
    // line leaves out the part about unanswered questions.
    EXPECT_TRUE(tw.Logs().Contains("Test attempt finished: 2 of 3 right, score 66, failed"));
}

}  // namespace
}  // namespace cueplay::playback::testing
