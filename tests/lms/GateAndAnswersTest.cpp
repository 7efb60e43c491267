/*
 * Checks two parts of the Moodle client without a site: the gate that decides whether a score or
 * the suspend data is handed on, and the readers that turn answer bodies into values. The gate
 * tests put a communicator into a TestWorld, fill the shared SuspendData instance, call the public
 * method, and then look at what reached the overridden hooks and the log. The address tests
 * compare joined and encoded URLs as whole strings. The reader tests feed literal bodies to the
 * static MoodleAnswers functions, first ones that must yield nothing, then ones with known
 * results.
 */
#include <gtest/gtest.h>

#include "lms/MoodleAnswers.h"
#include "lms/MoodleCommunicator.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/support/TestWorld.h"

namespace cueplay::lms {
namespace {

using scoring::AttemptData;
using scoring::SuspendData;

// The gate without a site: records what it hands over to the variant.
class RecordingCommunicator : public MoodleCommunicator {
  public:
    // Scores in the order they came through the gate; still empty after RegisterScore if the
    // attempt was held back.
    std::vector<int> Reported;
    int SuspendWrites = 0;
    void SetDomain(std::string domain) { _domain = std::move(domain); }

  protected:
    engine::Routine CommunicatorLoginRoutine(std::string, std::string) override { co_return; }
    void DoRegisterScore(const AttemptData& attempt) override {
        // The parameter is const, so GetScore is called on a copy that may change.
        AttemptData copy = attempt;
        Reported.push_back(copy.GetScore());
    }
    void DoWriteSuspendData() override { ++SuspendWrites; }
};

// Builds an attempt of ten questions whose first `correct` ones are answered right: Attempt(3)
// registers true for 0 to 2 and false for 3 to 9.
AttemptData Attempt(int correct) {
    AttemptData attempt(10);
    for (int i = 0; i < 10; ++i)
        attempt.RegisterResponse(i < correct, i, false);
    return attempt;
}

struct GateCase {
    const char* name;
    // NumAttempts as it stands in SuspendData when the score is registered.
    int numAttempts;
    int best;  // correct answers of the best attempt; -1: none
    // Correct answers, out of ten, of the attempt passed to RegisterScore.
    int attempt;
    bool reported;
};

class ReportingGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(ReportingGateTest, ReportsOnlyWhatImprovesTheRecord) {
    const GateCase& c = GetParam();
    cueplay::testing::TestWorld tw;
    auto* comm = tw.World().CreateObject("Moodle")->AddComponent<RecordingCommunicator>();
    // Has to precede the writes through Instance(). A case with best -1 leaves BestAttempt as this
    // call set it.
    SuspendData::InitializeDefault();
    SuspendData::Instance()->NumAttempts = c.numAttempts;
    if (c.best >= 0)
        SuspendData::Instance()->BestAttempt = std::make_shared<AttemptData>(Attempt(c.best));
    comm->RegisterScore(Attempt(c.attempt));
    EXPECT_EQ(comm->Reported.size(), c.reported ? 1u : 0u);
    // Exactly one of the two log lines may appear, and it must agree with the hook, so a hand-over
    // that is logged but not made fails here.
    EXPECT_EQ(tw.Logs().Contains("Doing register score"), c.reported);
    EXPECT_EQ(tw.Logs().Contains("Not registering score."), !c.reported);
}

// A tie goes through in the 6 against 6 case: callers such as LmsTest::FinishAttempt store the
// best attempt before they register the score, so a new best is compared with itself and a plain
// "greater than" would drop it. Otherwise 7 after 5 is reported and 5 after 7 is not. The lambda
// turns each name into part of the test's name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Lms, ReportingGateTest,
    ::testing::Values(GateCase{"FirstAttempt", 0, -1, 3, true},
                      GateCase{"BestComparedWithItself", 1, 6, 6, true},
                      GateCase{"BetterFail", 2, 5, 7, true}, GateCase{"WorseFail", 2, 7, 5, false},
                      GateCase{"PassAfterFails", 2, 7, 8, true}, GateCase{"BetterPass", 2, 8, 10, true},
                      GateCase{"WorsePass", 2, 10, 8, false}, GateCase{"FailAfterPass", 2, 9, 7, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first call comes before this test sets up SuspendData, the second while NumAttempts is
// untouched; neither may reach the hook. Raising the count to 1 is what opens the gate.
TEST(MoodleCommunicatorTest, SuspendDataWaitsForTheFirstAttempt) {
    cueplay::testing::TestWorld tw;
    auto* comm = tw.World().CreateObject("Moodle")->AddComponent<RecordingCommunicator>();
    comm->WriteSuspendData();
    SuspendData::InitializeDefault();
    comm->WriteSuspendData();
    EXPECT_EQ(comm->SuspendWrites, 0);
    EXPECT_TRUE(tw.Logs().Contains("Cannot write suspend data until an attempt is made"));
    SuspendData::Instance()->NumAttempts = 1;
    comm->WriteSuspendData();
    EXPECT_EQ(comm->SuspendWrites, 1);
}

// The configured address ends in "/" and the paths begin with one: joined, they must not double it,
// which not every web server in front of a site accepts.
TEST(MoodleCommunicatorTest, AddressesJoinWithOneSlashAndEncodeEveryReservedByte) {
    cueplay::testing::TestWorld tw;
    auto* comm = tw.World().CreateObject("Moodle")->AddComponent<RecordingCommunicator>();
    comm->SetDomain("http://127.0.0.1:8088/");
    EXPECT_EQ(comm->GenerateURL("/login/token.php", {}), "http://127.0.0.1:8088/login/token.php");
    comm->SetDomain("https://lms.example.org/moodle/");
    EXPECT_EQ(comm->GenerateURL("/login/token.php", {}), "https://lms.example.org/moodle/login/token.php");
    comm->SetDomain("http://127.0.0.1:8088/");
    // The plus sign becomes %2B because form decoding would read a bare one as a space; the space
    // becomes %20 and the ü its two UTF-8 bytes, C3 and BC. The characters - . _ ~ are unreserved
    // and stay, and the parameters keep the order given.
    EXPECT_EQ(comm->GenerateURL(MoodleCommunicator::WEB_SERVICE_PATH,
                                {{"username", "a+b"}, {"certificatename", "Valve Basics ü"}, {"x~y", "-._"}}),
              "http://127.0.0.1:8088/webservice/rest/"
              "server.php?username=a%2Bb&certificatename=Valve%20Basics%20%C3%BC"
              "&x~y=-._");
    EXPECT_EQ(
        MoodleCommunicator::WebserviceBaseParams("t", "f"),
        (MoodleCommunicator::Params{{"wstoken", "t"}, {"wsfunction", "f"}, {"moodlewsrestformat", "json"}}));
}

// Whatever comes back, the readers give an answer or none; they never throw.
TEST(MoodleAnswersTest, ForeignAndBrokenAnswersReadAsMissing) {
    // From text that is no JSON, through JSON of the wrong shape, to the right members with wrong
    // types. 99999999999 exceeds the 32-bit maximum of 2147483647 and must read as no id, not as a
    // wrapped one.
    const char* bodies[] = {
        "",
        "<html><body>502 Bad Gateway</body></html>",
        "{",
        "null",
        "[]",
        "\"token\"",
        "{\"token\": 5}",
        "{\"userid\": \"x\"}",
        "{\"userid\": 99999999999}",
        "[{\"id\": \"a\", \"shortname\": \"C\"}, 7, null]",
        "{\"scorms\": {\"id\": 1}}",
        "{\"scorms\": [{\"id\": 1}]}",
        "{\"scoes\": [1, {\"launch\": 5}]}",
        "{\"data\": [{\"scoid\": 2, \"userdata\": 7}, 3]}",
        "\"{\\\"valid\\\": true}\"",
        R"({"exception":"core\\exception\\invalid_parameter_exception","errorcode":"invalidparameter"})"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        std::string error;
        // An empty string may come back here; only a token with characters in it counts as a
        // failure.
        EXPECT_FALSE(MoodleAnswers::Token(body, error) && !MoodleAnswers::Token(body, error)->empty());
        EXPECT_FALSE(MoodleAnswers::CertValidity(body));
        EXPECT_FALSE(MoodleAnswers::UserId(body));
        EXPECT_EQ(MoodleAnswers::CourseId(body, "C"), -1);
        auto scorms = MoodleAnswers::Scorms(body);
        // No list and an empty list are equally good; an entry that has just an id must not come
        // through.
        EXPECT_TRUE(!scorms || scorms->empty());
        EXPECT_EQ(MoodleAnswers::ScoId(body, "index.html"), -1);
        EXPECT_FALSE(MoodleAnswers::AttemptCount(body));
        EXPECT_FALSE(MoodleAnswers::SuspendData(body, 2));
        EXPECT_FALSE(MoodleAnswers::TracksConfirmed(body));
    }
}

TEST(MoodleAnswersTest, ReadsTheMembersInEitherForm) {
    // The plug-in's record inside a JSON string, with escapes.
    auto validity = MoodleAnswers::CertValidity(R"("{\"valid\":true,\"notified\":1,\"timecreated\":-1}")");
    ASSERT_TRUE(validity);
    EXPECT_TRUE(validity->valid);
    EXPECT_EQ(validity->notified, 1);
    EXPECT_EQ(validity->timecreated, -1);
    // The same record as a plain object, with a number for the flag and a string for the count.
    EXPECT_TRUE(MoodleAnswers::CertValidity(R"({"valid":1,"notified":"0","timecreated":5})"));

    // The summary of the first course mentions the second, so a search through the raw text would
    // answer 7 for "Course B". Short and full names both match, but only in the exact letter case.
    const char* courses = R"([{"id":7,"shortname":"Course A","fullname":"A","summary":"see Course B"},)"
                          R"({"id":9,"shortname":"Course B","fullname":"The B course"}])";
    EXPECT_EQ(MoodleAnswers::CourseId(courses, "Course B"), 9);
    EXPECT_EQ(MoodleAnswers::CourseId(courses, "The B course"), 9);
    EXPECT_EQ(MoodleAnswers::CourseId(courses, "Course A"), 7);
    EXPECT_EQ(MoodleAnswers::CourseId(courses, "course b"), -1);

    // The first entry has the file name as its title and launches nothing; only the launch member
    // may decide.
    EXPECT_EQ(MoodleAnswers::ScoId(R"({"scoes":[{"id":1,"launch":"","title":"index.html"},)"
                                   R"({"id":2,"launch":"index.html"}],"warnings":[]})",
                                   "index.html"),
              2);
    // The exact launch file first, wherever it stands; else the first launch that contains it.
    struct Sco {
        const char* scoes;
        int32_t id;
    };
    // In the first list 4 wins although 3 contains the name and stands earlier; in the second 4
    // comes before 5; in the third "index.htm" is too short to contain "index.html".
    for (const Sco& c : {Sco{R"([{"id":3,"launch":"content/index.html"},{"id":4,"launch":"index.html"}])", 4},
                         Sco{R"([{"id":3,"launch":"start.html"},{"id":4,"launch":"content/index.html"},)"
                             R"({"id":5,"launch":"other/index.html"}])",
                             4},
                         Sco{R"([{"id":3,"launch":"start.html"},{"id":4,"launch":"index.htm"}])", -1}}) {
        EXPECT_EQ(MoodleAnswers::ScoId(std::string(R"({"scoes":)") + c.scoes + "}", "index.html"), c.id)
            << c.scoes;
    }
    EXPECT_EQ(MoodleAnswers::Text(R"("No pass: \"x\" \/ y")"), "No pass: \"x\" / y");
    EXPECT_EQ(MoodleAnswers::Text("plain words"), "plain words");
    // SCO 1 has the element only among its defaults and still gives a value, while SCO 3 is not
    // listed and gives none.
    const char* userData =
        R"({"data":[{"scoid":1,"userdata":[],"defaultdata":[{"element":"cmi.suspend_data","value":""}]},)"
        R"({"scoid":2,"userdata":[{"element":"score_raw","value":85},)"
        R"({"element":"cmi.suspend_data","value":"a\/b\"c"}],"defaultdata":[]}],"warnings":[]})";
    EXPECT_EQ(MoodleAnswers::SuspendData(userData, 2), "a/b\"c");
    EXPECT_EQ(MoodleAnswers::SuspendData(userData, 1), "");
    EXPECT_FALSE(MoodleAnswers::SuspendData(userData, 3));
    EXPECT_TRUE(MoodleAnswers::TracksConfirmed(R"({"trackids":[12],"warnings":[]})"));
}

}  // namespace
}  // namespace cueplay::lms
