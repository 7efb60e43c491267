/*
 * Runs MobileMoodleCommunicator against a small local web server whose answers are plain text
 * chosen by the test, to see what it does with bodies that are broken, foreign or of the wrong
 * shape. SetUp fills a table with working answers keyed by function name, and a test replaces one
 * entry, runs a routine and puts the good text back. Since one step is broken at a time, the error
 * text, log line or login state that follows can be put down to that step.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "core/ConfigFile.h"
#include "lms/MobileMoodleCommunicator.h"
#include "scoring/SuspendData.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/net/LoopbackServer.h"

namespace cueplay::lms {
namespace {

using engine::LogLevel;

const char* const TOKEN = R"({"token":"0123456789abcdef0123456789abcdef","privatetoken":null})";

// A site that answers every call with a body the test chooses: by default the shapes of a working
// Moodle site, and whatever broken or foreign text a case puts in their place.
class BrokenSiteTest : public ::testing::Test {
  protected:
    // The order matters: the answers and handlers are in place before the server starts, and the
    // configuration file, which holds the server's address, is written before the ConfigFile
    // component is created.
    void SetUp() override {
        // The certificate answer is a JSON string that itself contains JSON, so it has to be
        // parsed twice. The other answers are plain objects or arrays.
        _answers = {
            {"token", TOKEN},
            {"core_webservice_get_site_info", R"({"username":"student1","userid":3,"siteurl":"http:\/\/x"})"},
            {"core_enrol_get_users_courses", R"([{"id":2,"shortname":"LOOPSCORM","fullname":"Loop"}])"},
            {"mod_scorm_get_scorms_by_courses",
             R"({"scorms":[{"id":1,"name":"Valve Basics"}],"warnings":[]})"},
            {"mod_scorm_get_scorm_scoes",
             R"({"scoes":[{"id":1,"launch":""},{"id":2,"launch":"index.html"}]})"},
            {"mod_scorm_get_scorm_attempt_count", R"({"attemptscount":0,"warnings":[]})"},
            {"mod_scorm_get_scorm_user_data",
             R"({"data":[{"scoid":2,"userdata":[],"defaultdata":[{"element":"cmi.suspend_data","value":""}]}]})"},
            {"mod_scorm_insert_scorm_tracks", R"({"trackids":[1],"warnings":[]})"},
            {"mod_customcert_check_cert_validity",
             R"("{\"valid\":false,\"notified\":0,\"timecreated\":-1}")"},
        };
        // The patterns accept one or more leading slashes, so an address joined with a doubled
        // slash still reaches the handler.
        _server.Server().Post(R"(/+login/token\.php)",
                              [this](const httplib::Request&, httplib::Response& res) {
                                  res.set_content(Answer("token"), "application/json");
                              });
        _server.Server().Post(
            R"(/+webservice/rest/server\.php)", [this](const httplib::Request& req, httplib::Response& res) {
                // One REST address serves all functions; the wsfunction parameter picks the entry
                // in the table.
                res.set_content(Answer(req.get_param_value("wsfunction")), "application/json");
            });
        // A connection left open would keep the server's stop waiting for it to idle out.
        _server.Server().set_keep_alive_max_count(1);
        _server.Start();
        cueplay::testing::TempDataFolders::Write(
            _folders.ReadOnly() / core::ConfigFile::FILE_NAME,
            "moodle-url: " + _server.Url("/") + "\ncourse-name: LOOPSCORM\ncerts-enabled: true\n");
        _tw.World().CreateObject("Config")->AddComponent<core::ConfigFile>();
        _comm = _tw.World().CreateObject("Moodle")->AddComponent<MobileMoodleCommunicator>();
        _tw.Step();
    }

    void SetAnswer(const std::string& function, const std::string& body) {
        // The web server handles requests on its own threads while the test changes the table, so
        // both accessors take the lock.
        std::lock_guard lock(_mutex);
        _answers[function] = body;
    }
    std::string Answer(const std::string& function) {
        std::lock_guard lock(_mutex);
        auto it = _answers.find(function);
        // The body is returned as a copy, so it stays valid after the lock is released. A function
        // without an entry gets an empty body.
        return it == _answers.end() ? "" : it->second;
    }

    // Steps the world until the routine is done. A failed ASSERT in here leaves this helper only,
    // and the calling test goes on.
    void Run(engine::Routine routine) {
        auto handle = _comm->StartRoutine(std::move(routine));
        ASSERT_TRUE(cueplay::testing::StepUntilAnswered(_tw, [&] { return handle.IsDone(); }));
    }

    cueplay::testing::TempDataFolders _folders;
    cueplay::testing::TestWorld _tw;
    cueplay::testing::LoopbackServer _server;
    std::mutex _mutex;
    std::map<std::string, std::string> _answers;
    // Points to the component that SetUp adds to the world; null until then.
    MobileMoodleCommunicator* _comm = nullptr;
};

// The order carries meaning: bodies that do not parse come first, then null and an error object,
// which parse but are not what was asked for. A new unreadable body belongs before null, and
// UNREADABLE must grow with it.
const char* const BROKEN[] = {
    "",         "<html><body>Bad gateway</body></html>",
    "{\"token", "[1,2",
    "null",     R"({"exception":"moodle_exception","errorcode":"invalidtoken","message":"x"})"};
// The first four are no JSON at all: the site's answer could not be read, which says nothing about
// the learner's password or enrolment.
constexpr size_t UNREADABLE = 4;
constexpr const char* UNREADABLE_TEXT =
    "The site sent an answer that could not be read. Please try again later.";

TEST_F(BrokenSiteTest, ABrokenAnswerInTheLoginChainEndsItWithTheFailureText) {
    // The text expected when the answer parses but lacks what the step needs; unreadable bodies
    // share one text whatever the step.
    struct Step {
        const char* function;
        const char* errorString;
    } steps[] = {
        {"token", "Invalid username or password."},
        {"core_webservice_get_site_info", "Could not connect to network"},
        {"core_enrol_get_users_courses", "Could not connect to course.\nAre you enrolled in LOOPSCORM?"},
        {"mod_scorm_get_scorms_by_courses", "Could not read the course's SCORM activities."},
    };
    for (const auto& step : steps) {
        for (size_t i = 0; i < std::size(BROKEN); ++i) {
            SCOPED_TRACE(std::string(step.function) + " answering " + BROKEN[i]);
            std::string good = Answer(step.function);
            SetAnswer(step.function, BROKEN[i]);
            Run(_comm->LoginRoutine("student1", "pw"));
            // Restored before the checks, so the next case again meets a chain with one broken
            // link.
            SetAnswer(step.function, good);
            EXPECT_FALSE(_comm->IsLoggedIn());
            // With i = 3, "[1,2" does not parse and gives the common text; with i = 4, null parses
            // and gives the step's own text.
            EXPECT_EQ(_comm->ErrorString(), i < UNREADABLE ? UNREADABLE_TEXT : step.errorString);
        }
    }
    // The log is not cleared between cases, so these lines show that the messages were written at
    // least once during the loop.
    EXPECT_TRUE(_tw.Logs().Contains(LogLevel::Error, "Error parsing token: "));
    EXPECT_TRUE(_tw.Logs().Contains(LogLevel::Error, "User id not recieved"));
    // With all answers restored the same communicator logs in, so none of the earlier failures
    // sticks.
    Run(_comm->LoginRoutine("student1", "pw"));
    EXPECT_TRUE(_comm->IsLoggedIn()) << _comm->ErrorString();
}

TEST_F(BrokenSiteTest, ABrokenAnswerDuringInitialisationLeavesTheCourseUninitialised) {
    Run(_comm->LoginRoutine("student1", "pw"));
    ASSERT_TRUE(_comm->IsLoggedIn()) << _comm->ErrorString();
    // The three answers that initialisation depends on, each tried with all six broken bodies
    // under the single login made above.
    for (const char* function : {"mod_scorm_get_scorm_scoes", "mod_scorm_get_scorm_attempt_count",
                                 "mod_scorm_get_scorm_user_data"}) {
        for (const char* body : BROKEN) {
            SCOPED_TRACE(std::string(function) + " answering " + body);
            std::string good = Answer(function);
            SetAnswer(function, body);
            Run(_comm->InitCourseRoutine("Valve Basics"));
            SetAnswer(function, good);
            // No run before or within the loop is expected to succeed, so a true value here means
            // that this broken body was accepted.
            EXPECT_FALSE(_comm->CourseInitialized());
        }
    }
    for (const char* text :
         {"SCO ID not received", "Number of attempts not received", "Error getting suspend data: "})
        EXPECT_TRUE(_tw.Logs().Contains(LogLevel::Error, text)) << text;
    Run(_comm->InitCourseRoutine("Valve Basics"));
    EXPECT_TRUE(_comm->CourseInitialized());

    // A broken answer to a write confirms nothing: the write waits.
    SetAnswer("mod_scorm_insert_scorm_tracks", "<html>maintenance</html>");
    scoring::SuspendData::Instance()->NumAttempts = 1;
    _comm->WriteSuspendData();
    // The write is not a routine that Run could follow, so the world is stepped until sending has
    // ended.
    ASSERT_TRUE(cueplay::testing::StepUntilAnswered(_tw, [&] { return !_comm->IsSending(); }));
    // The unconfirmed write is still counted as pending, so it has not been dropped.
    EXPECT_EQ(_comm->PendingResults(), 1u);
    EXPECT_TRUE(_tw.Logs().Contains(LogLevel::Error, "sus data not updated"));
}

TEST_F(BrokenSiteTest, AValidityAnswerThatDoesNotParseEndsTheLogin) {
    Run(_comm->LoginRoutine("student1", "pw"));
    ASSERT_TRUE(_comm->IsLoggedIn());
    // The outer string is valid JSON, but the text inside it breaks off in the middle of true, so
    // it is the second parse that fails.
    SetAnswer("mod_customcert_check_cert_validity", R"("{\"valid\": tru")");
    Run(_comm->CheckCertificateValidityRoutine());
    EXPECT_EQ(_comm->ErrorString(), "Error parsing response from server.");
    EXPECT_FALSE(_comm->IsLoggedIn());
    EXPECT_TRUE(_tw.Logs().Contains(LogLevel::Error, "Error logging in: Could not parse response."));
}

}  // namespace
}  // namespace cueplay::lms
