/*
 * Checks what a learner sees after a test: the verdict and its colour, the score screen with its
 * breakdowns, and the certificate screen. The screen tests open the module first, then write
 * attempts and pass dates into the shared SuspendData, and only then bring up the screen that
 * reads them. They press buttons by name and read back what is shown. Certificate calls do not
 * answer at once, so their results are waited for.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "core/AppController.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "screens/CertificateScreenController.h"
#include "screens/ScoreScreenController.h"
#include "skin/base/UISkin.h"
#include "tests/screens/EntryFixture.h"

namespace cueplay::screens::testing {
namespace {

using core::AppController;
using core::AppState;
using scoring::AttemptData;
using scoring::SuspendData;

// The module screen of "Valve Basics" (the example module: six questions), reached as a learner
// reaches it: logged in, downloaded, started.
class ScoreAndCertificateTest : public EntryTest {
  protected:
    // Steps three frames so that the screens are in place before a test looks one up. Data they
    // are to show must be stored before this call.
    void Enter(AppState state) {
        AppController::Instance().SetAppState(state);
        tw->Step(3);
    }
    // The mark a breakdown row shows: "correct", "wrong", "not answered" (or what is off).
    std::vector<std::string> Marks() const {
        std::vector<std::string> marks;
        engine::Object* rows = Shown("BreakdownScreen")->Find("Rows");
        for (size_t i = 0; i < rows->ChildCount(); ++i) {
            engine::Object* row = rows->GetChild(i);
            std::string mark;
            // All three marks are tried, so a row with two of them lit gives for example
            // "correct+wrong" and a row with none gives an empty text; neither can match an
            // expected list.
            for (auto [name, word] : {std::pair{"CorrectMark", "correct"}, std::pair{"WrongMark", "wrong"},
                                      std::pair{"NotAnsweredMark", "not answered"}})
                if (row->Find(name)->IsActiveSelf())
                    mark += mark.empty() ? word : std::string("+") + word;
            marks.push_back(mark);
        }
        return marks;
    }
    // Both cards hold parts of the same names, such as Score and Remark, so the part is searched
    // for inside its card.
    std::string Label(const std::string& card, const std::string& part) const {
        return Shown(card)->Find(part)->GetComponent<ui::Text>()->GetText();
    }
    static constexpr const char* CERTS_ON = "certs-enabled: true\ninstructions-enabled: true\n";
    static constexpr const char* CERTS_OFF = "certs-enabled: false\ninstructions-enabled: true\n";
};

// The cases put the pass line between 7 and 8 right of ten, and let a wrong critical answer fail
// an attempt even with 9 right.
TEST(ScoreRemarkTest, TheVerdictOfAnAttemptAndItsColour) {
    cueplay::testing::TestWorld tw;
    const auto& skin = skin::UISkin::Skin();
    struct Case {
        int right;           // of ten, the first ones
        bool criticalWrong;  // the first wrong answer was on a critical question
        bool stored;         // read back from the suspend data
        const char* remark;
        engine::Color color;
    } cases[] = {
        {9, true, false, "Failed Critical Step", skin.IncorrectColor},
        {9, false, false, "Passed!", skin.CorrectColor},
        {8, false, false, "Passed!", skin.CorrectColor},
        {7, false, false, "Failed", skin.IncorrectColor},
        {9, true, true, "Passed!", skin.CorrectColor},  // the critical flag is not stored
    };
    for (const Case& c : cases) {
        AttemptData attempt(10);
        // With 7 right, questions 0 to 6 are correct and 7 to 9 wrong; only question 7 can carry
        // the critical flag.
        for (int i = 0; i < 10; ++i)
            attempt.RegisterResponse(i < c.right, i, c.criticalWrong && i == c.right);
        // Only the responses, the score and a time of 0 go into the rebuilt attempt, so the last
        // case passes where the first one, with the same answers, fails.
        if (c.stored)
            attempt = AttemptData::FromStored(attempt.Responses, attempt.GetScore(), 0);
        std::string remark;
        engine::Color color;
        ScoreScreenController::GetRemark(attempt, remark, color);
        EXPECT_EQ(remark, c.remark) << c.right << " right";
        EXPECT_TRUE(color == c.color) << remark;
    }
}

// The two attempts differ in score, time and answers, so a card reading the wrong one would be
// noticed. In the stored responses 1 shows as correct and 0 as wrong. In the last attempt
// questions 2, 4 and 5 get no response at all, which must stay apart from the wrong answers at 1
// and 3.
TEST_F(ScoreAndCertificateTest, TheScoreScreenShowsBestAndLastApartAndTellsUnansweredFromWrong) {
    OpenModule(CERTS_OFF);
    SuspendData& data = *SuspendData::Instance();
    data.BestAttempt = std::make_shared<AttemptData>(AttemptData::FromStored({1, 1, 1, 1, 0, 1}, 83, 75.0f));
    auto last = std::make_shared<AttemptData>(6);
    last->RegisterResponse(true, 0, false);
    last->RegisterResponse(false, 1, false);
    last->RegisterResponse(false, 3, false);
    last->SetTime(3723.0f);
    data.LastAttempt = last;
    data.NumAttempts = 2;
    Enter(AppState::ScoreScreen);

    ASSERT_NE(Shown("ScoreScreen"), nullptr);
    EXPECT_EQ(Label("BestAttempt", "Score"), "83%");
    EXPECT_EQ(Label("BestAttempt", "Time"), "Total Time: 01:15");
    EXPECT_EQ(Label("BestAttempt", "Remark"), "Passed!");
    // One right of six is 16.67 per cent, shown as 16: the fraction is cut off, not rounded.
    EXPECT_EQ(Label("LastAttempt", "Score"), "16%");
    EXPECT_EQ(Label("LastAttempt", "Time"), "Total Time: 02:03");
    EXPECT_EQ(Label("LastAttempt", "Remark"), "Failed");
    EXPECT_EQ(TextOf("NumTries"), "2");
    EXPECT_EQ(Shown("CertificateScreen"), nullptr) << "certificates are off";

    Press("LastBreakdownButton");
    ASSERT_NE(Shown("BreakdownScreen"), nullptr);
    EXPECT_EQ(Shown("BreakdownScreen")->Find("TopBar/Title")->GetComponent<ui::Text>()->GetText(),
              "Last attempt");
    EXPECT_EQ((std::vector<std::string>{"correct", "wrong", "not answered", "wrong", "not answered",
                                        "not answered"}),
              Marks());
    engine::Object* firstRow = Shown("BreakdownScreen")->Find("Rows")->GetChild(0);
    EXPECT_EQ(firstRow->Find("Text")->GetComponent<ui::Text>()->GetText(), "The unit is safe to open.");
    Press("BreakdownCloseButton");
    EXPECT_EQ(Shown("BreakdownScreen"), nullptr);
    // The marks must be replaced, not kept from the attempt shown before: row 1 goes from wrong to
    // correct, row 4 from not answered to wrong.
    Press("BestBreakdownButton");
    EXPECT_EQ((std::vector<std::string>{"correct", "correct", "correct", "correct", "wrong", "correct"}),
              Marks())
        << "the same rows, switched";
}

// With no attempt stored both cards still show, with 0% as the score, a bare 0 instead of minutes
// and seconds, and an empty remark. The breakdown buttons are hidden, as there are no answers to
// list.
TEST_F(ScoreAndCertificateTest, BeforeAnyAttemptTheScoreScreenShowsNothingToBreakDown) {
    OpenModule(CERTS_OFF);
    Enter(AppState::ScoreScreen);
    EXPECT_EQ(Label("BestAttempt", "Score"), "0%");
    EXPECT_EQ(Label("LastAttempt", "Time"), "Total Time: 0");
    EXPECT_EQ(Label("BestAttempt", "Remark"), "");
    EXPECT_EQ(Shown("BestBreakdownButton"), nullptr);
    EXPECT_EQ(Shown("LastBreakdownButton"), nullptr);
    EXPECT_EQ(TextOf("NumTries"), "0");
}

// The certificate screen comes up by itself only if certificates are on and the attempt passed;
// the second and third cases each take away one of the two.
TEST_F(ScoreAndCertificateTest, APassWithCertificatesOnOpensTheCertificateScreenWhichIssuesIt) {
    struct Case {
        const char* config;
        bool criticalFailure;
        bool invited;
    } cases[] = {
        {CERTS_ON, false, true},
        {CERTS_OFF, false, false},
        {CERTS_ON, true, false},
    };
    for (const Case& c : cases) {
        OpenModule(c.config);
        SuspendData& data = *SuspendData::Instance();
        auto last = std::make_shared<AttemptData>(10);
        // Nine of ten right is above the pass line, so in the third case the critical flag on
        // question 3 alone fails the attempt.
        for (int i = 0; i < 10; ++i)
            last->RegisterResponse(i != 3, i, c.criticalFailure && i == 3);
        data.LastAttempt = data.BestAttempt = last;
        data.NumAttempts = 1;
        data.DateOfLastPass = static_cast<int32_t>(std::time(nullptr)) - 5;
        Enter(AppState::ScoreScreen);
        EXPECT_EQ(Shown("CertificateScreen") != nullptr, c.invited) << c.config << c.criticalFailure;
        if (!c.invited)
            continue;
        EXPECT_EQ(Shown("Certificates")
                      ->Find("CertificateScreen/Card/CertificateLogin/LoginInfo")
                      ->GetComponent<ui::Text>()
                      ->GetText(),
                  ScoreScreenController::CERTIFICATE_INVITATION);
        // Waiting for either outcome ends the wait on an error too, and the next check then fails
        // with the error's own text instead of a timeout.
        ASSERT_TRUE(
            WaitFor([&] { return Shown("CertificateSuccess") != nullptr || Shown("CertificateError"); }));
        EXPECT_EQ(TextOf("CertificateSuccess"), CertificateScreenController::ISSUED_TEXT)
            << TextOf("CertificateError");
        Press("CertificateCloseButton");
        EXPECT_NE(Shown("ScoreScreen"), nullptr) << "the results are under it";
    }
}

// The back key takes off one layer at a time: the breakdown, the results, then the module screen.
// The results opened by the achievements button have an app state of their own, so closing them
// must bring back ModuleScreen.
TEST_F(ScoreAndCertificateTest, AchievementsShowTheResultsAndTheBackKeyClosesWhatIsOnTopFirst) {
    OpenModule(CERTS_OFF);
    SuspendData::Instance()->BestAttempt =
        std::make_shared<AttemptData>(AttemptData::FromStored({1, 0}, 50, 9));
    SuspendData::Instance()->LastAttempt = SuspendData::Instance()->BestAttempt;
    Press("AchievementsButton");
    ASSERT_NE(Shown("ScoreScreen"), nullptr);
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::Achievments);
    Press("LastBreakdownButton");
    BackKey();
    EXPECT_EQ(Shown("BreakdownScreen"), nullptr);
    EXPECT_NE(Shown("ScoreScreen"), nullptr);
    BackKey();
    tw->Step(3);
    EXPECT_EQ(Shown("ScoreScreen"), nullptr);
    EXPECT_NE(Shown("TrainingButton"), nullptr);
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ModuleScreen);
    Press("AchievementsButton");
    Press("ScoreBackButton");
    tw->Step(3);
    EXPECT_EQ(Shown("ScoreScreen"), nullptr);
    BackKey();
    tw->Step(3);
    EXPECT_NE(Shown("ModuleSelectionScreen"), nullptr) << "then back to the catalogue";
}

// The certificate screen opened from the module screen after a pass, for each state the site's
// certificate service can report, against the stand-in's certificate functions.
TEST_F(ScoreAndCertificateTest, TheCertificateScreenIssuesOffersTheEMailOrTheReissueByTheRule) {
    constexpr int32_t DAY = 86400;
    // What decides is the age of the issuance and whether the pass is newer. A pass 20 days ago is
    // older than an issuance 10 days ago, while a pass 1 day ago is newer than one of 350 days and
    // allows the reissue.
    struct Case {
        const char* name;
        int issuedDaysAgo;  // -1: never issued
        int passedDaysAgo;
        const char* panel;
        const char* label;  // shown in the panel; "" for none
        const char* press;  // then pressed; "" for none
        const char* outcome;
    } cases[] = {
        {"first issuance", -1, 1, "IssuePanel", "", "", CertificateScreenController::ISSUED_TEXT},
        {"valid", 10, 20, "EmailPanel", "CurrentLabel", "EmailButton",
         CertificateScreenController::EMAILED_TEXT},
        {"expiring, no pass since", 350, 360, "EmailPanel", "ExpiringSoonLabel", "", ""},
        {"expiring, passed since", 350, 1, "ReissuePanel", "ReissueLabel", "ReissueButton",
         CertificateScreenController::REISSUED_TEXT},
        {"expired, no pass since", 400, 410, "ReissuePanel", "RetakeLabel", "", ""},
    };
    // The cases after the first replace the issuance the one before made.
    for (const Case& c : cases) {
        OpenModule(CERTS_ON);
        auto now = static_cast<int32_t>(std::time(nullptr));
        auto user = moodle->Store().UserByName("student1");
        auto certificate = moodle->Store().FindCertificate(VALVE, user->Id);
        ASSERT_TRUE(certificate);
        // Below 0 nothing is stored, so the screen has to make the first issuance. For 350 the two
        // times passed are 350 and 351 days back.
        if (c.issuedDaysAgo >= 0)
            moodle->Store().SaveIssue(certificate->Id, user->Id, now - c.issuedDaysAgo * DAY,
                                      now - (c.issuedDaysAgo + 1) * DAY);
        SuspendData::Instance()->DateOfLastPass = now - c.passedDaysAgo * DAY;
        AppController::Instance().SetAppProgress(core::AppProgress::TestingPassed);
        Enter(AppState::ModuleScreen);
        Press("CertificateButton");
        ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && Shown(c.panel) != nullptr; })) << c.name;
        // All four labels are checked, so a wrong one shown beside the right one fails too. An
        // empty label matches none, which asks for all four to be hidden.
        for (const char* label : {"CurrentLabel", "ExpiringSoonLabel", "ReissueLabel", "RetakeLabel"}) {
            EXPECT_EQ(Shown(label) != nullptr, std::string(label) == c.label) << c.name << ": " << label;
        }
        // An expired certificate without a newer pass opens the same ReissuePanel, but with
        // RetakeLabel and no button.
        EXPECT_EQ(Shown("ReissueButton") != nullptr, std::string(c.press) == "ReissueButton") << c.name;
        // The first issuance has nothing to press and yet an outcome, because the screen issues it
        // by itself.
        if (*c.press)
            Press(c.press);
        if (*c.outcome) {
            ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && Shown("CertificateSuccess") != nullptr; }))
                << c.name << ": " << TextOf("CertificateError");
            EXPECT_EQ(TextOf("CertificateSuccess"), c.outcome) << c.name;
        }
        Press("CertificateCloseButton");
        EXPECT_EQ(Shown("CertificateScreen"), nullptr);
    }
}

// After the rejected call, retry leads to a login form instead of just repeating the call. Once
// logged in again, the learner gets the certificate as in an undisturbed run.
TEST_F(ScoreAndCertificateTest, AFailedCertificateCallLogsOutAndOnlyTheSameLearnerMayLogInAgain) {
    OpenModule(CERTS_ON);
    moodle->FailFunction("mod_customcert_check_cert_validity", "invalidtoken");
    SuspendData::Instance()->DateOfLastPass = static_cast<int32_t>(std::time(nullptr)) - 60;
    AppController::Instance().SetAppProgress(core::AppProgress::TestingPassed);
    Enter(AppState::ModuleScreen);
    Press("CertificateButton");
    ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && Shown("CertificateError") != nullptr; }));
    EXPECT_EQ(TextOf("CertificateError"), "Error checking certificate validity.");
    moodle->FailFunction("mod_customcert_check_cert_validity", "");
    Press("CertificateRetryButton");
    ASSERT_NE(Shown("CertificateLogin"), nullptr);
    // The name is filled in and locked, so no other account can be entered here; only the password
    // is typed.
    auto* name = Shown("CertUsernameField")->GetComponent<ui::InputField>();
    EXPECT_EQ(name->GetText(), "student1");
    EXPECT_FALSE(name->IsInteractable()) << "the user name is fixed";
    Type("CertPasswordField", PASSWORD);
    Press("CertLoginButton");
    ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && Shown("CertificateSuccess") != nullptr; }))
        << TextOf("CertificateError") << TextOf("CertLoginError");
    EXPECT_EQ(TextOf("CertificateSuccess"), CertificateScreenController::ISSUED_TEXT);
}

}  // namespace
}  // namespace cueplay::screens::testing
