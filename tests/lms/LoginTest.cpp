#include <gtest/gtest.h>

#include "tests/lms/LmsFixture.h"

namespace cueplay::lms::testing {
namespace {

using devserver::ParamList;
using engine::LogLevel;

// With certificates enabled the chain has two token requests, "certificate" before
// "moodle_mobile_app". The journal positions below depend on that: without certificates there is
// one token request and the later calls move up by one.
TEST_F(LmsTest, LoginChainSendsEveryCallAsAFormAndFindsTheCourseByName) {
    StartPlayer(/*certsEnabled=*/true);
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
    EXPECT_EQ(Comm().Username(), "student1");
    EXPECT_EQ(Comm().ErrorString(), "");

    auto entries = Server().Journal().Entries();
    // Has to stop the test on a mismatch, because entries[0] to entries[4] are read by index
    // below.
    ASSERT_EQ(entries.size(), 5u);
    ExpectForm(entries[0], "/login/token.php",
               {{"username", "student1"}, {"password", PASSWORD}, {"service", "certificate"}});
    ExpectForm(entries[1], "/login/token.php",
               {{"username", "student1"}, {"password", PASSWORD}, {"service", "moodle_mobile_app"}});
    const char* rest = "/webservice/rest/server.php";
    ExpectForm(entries[2], rest, RestParams(entries[2], "core_webservice_get_site_info", {}));
    ASSERT_TRUE(entries[2].Param("wstoken"));
    // Copied as the reference for the loop further down, which compares the token of the later
    // calls with it.
    const std::string token = *entries[2].Param("wstoken");
    auto user = Server().Store().UserByName("student1");
    ASSERT_TRUE(user);
    EXPECT_EQ(Comm().UserId(), user->Id);
    ExpectForm(
        entries[3], rest,
        RestParams(entries[3], "core_enrol_get_users_courses", {{"userid", std::to_string(user->Id)}}));
    // "OTHER" comes first and mentions the configured name in its summary; it is not chosen.
    int32_t courseId = -1;
    for (const auto& course : Server().Store().AllCourses()) {
        if (course.ShortName == COURSE)
            courseId = static_cast<int32_t>(course.Id);
    }
    EXPECT_EQ(Comm().CourseId(), courseId);
    ExpectForm(entries[4], rest,
               RestParams(entries[4], "mod_scorm_get_scorms_by_courses",
                          {{"courseids[0]", std::to_string(courseId)}}));
    // Starts at 2 because the two token requests carry no "wstoken". RestParams takes the token
    // from the very call it describes, so the form checks above would accept a different token in
    // each call; this loop is what ties them together.
    for (size_t i = 2; i < entries.size(); ++i)
        EXPECT_EQ(*entries[i].Param("wstoken"), token) << "every SCORM call uses the mobile token";
    ASSERT_EQ(Comm().AvailableModules().size(), 2u);
    EXPECT_EQ(Comm().AvailableModules()[0].name, "Valve Basics");
    EXPECT_EQ(Comm().AvailableModules()[1].name, "Pump Module");

    auto& logs = Player().Logs();
    for (const char* text :
         {"Logging in with: student1", "Got token.", "Course id loaded", "Log in successful.."})
        EXPECT_TRUE(logs.Contains(text)) << text;
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

// The configured name here is not the short name "LOOPSCORM", yet the two modules of that course
// have to turn up.
TEST_F(LmsTest, TheFullNameAlsoMatchesTheCourse) {
    StartPlayer(false, "Loopback SCORM Course");
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
    EXPECT_EQ(Comm().AvailableModules().size(), 2u);
}

// One row of the failure table. The rows are filled by position, so a field added or moved here
// has to be added or moved in each row too.
struct LoginFailure {
    const char* name;
    bool certs;
    const char* user;
    const char* password;
    // Null leaves the function answering normally; otherwise the named REST call fails with
    // "invalidparameter".
    const char* failingFunction;  // answered with a Moodle error
    bool serverDown;
    const char* errorString;
    // Requests that reached the token address, whatever their answer; 0 when the server is stopped
    // before the login.
    size_t tokenRequests;
    // A further text expected in the log at no particular level, or null when there is none to
    // check.
    const char* alsoLogged;
    // What the checking tools are told: the request that failed and Moodle's code ("" for none).
    LoginTrouble::Step troubleAt;
    const char* errorCode;
};

class LoginFailureTest : public LmsTest, public ::testing::WithParamInterface<LoginFailure> {};

// The fault is set up between the player's start and the login, so the whole login meets it. The
// journal is read after the server was stopped in the "ServerUnreachable" row, and has to be empty
// of token requests there.
TEST_P(LoginFailureTest, EndsLoggedOutWithTheFailureText) {
    const LoginFailure& c = GetParam();
    StartPlayer(c.certs);
    if (c.failingFunction)
        Server().FailFunction(c.failingFunction, "invalidparameter");
    if (c.serverDown)
        Server().Stop();
    Login(c.user, c.password);
    EXPECT_FALSE(Comm().IsLoggedIn());
    EXPECT_EQ(Comm().ErrorString(), c.errorString);
    EXPECT_EQ(Comm().Username(), "");
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, std::string("Error logging in: ") + c.errorString));
    if (c.alsoLogged) {
        EXPECT_TRUE(Player().Logs().Contains(c.alsoLogged)) << c.alsoLogged;
    }
    size_t tokenRequests = 0;
    // The comparison adds 0 or 1. A wrong password with certificates gives 1, while a login that
    // passes both token steps gives 2.
    for (const auto& entry : Server().Journal().Entries())
        tokenRequests += entry.Path == "/login/token.php";
    EXPECT_EQ(tokenRequests, c.tokenRequests);
    ASSERT_TRUE(Comm().LastLoginTrouble());
    EXPECT_EQ(Comm().LastLoginTrouble()->At, c.troubleAt);
    EXPECT_EQ(Comm().LastLoginTrouble()->Answer.ErrorCode(), c.errorCode);
    // "NotEnrolled" and "CoursesRefused" end with the same text at the same step. This flag and
    // the error code tell a missing course from a refused request. The row's name decides the
    // expected value, so renaming that row changes the check.
    EXPECT_EQ(Comm().LastLoginTrouble()->CourseNotFound, std::string(c.name) == "NotEnrolled");
}

// The last argument turns each row's name into the test's name, so names must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Lms, LoginFailureTest,
    ::testing::Values(
        // With certificates, a wrong password stops at the certificate token: one request.
        LoginFailure{"WrongPasswordWithCerts", true, "student1", "wrong", nullptr, false,
                     "Invalid username or password.", 1, nullptr, LoginTrouble::Step::Token, "invalidlogin"},
        LoginFailure{"WrongPassword", false, "student1", "wrong", nullptr, false,
                     "Invalid username or password.", 1, nullptr, LoginTrouble::Step::Token, "invalidlogin"},
        LoginFailure{"UnknownUser", false, "nobody", "x", nullptr, false, "Invalid username or password.", 1,
                     nullptr, LoginTrouble::Step::Token, "invalidlogin"},
        LoginFailure{"NotEnrolled", false, "outsider", "outsider-pw", nullptr, false,
                     "Could not connect to course.\nAre you enrolled in LOOPSCORM?", 1, nullptr,
                     LoginTrouble::Step::Courses, ""},
        LoginFailure{"NoUserId", false, "student1", PASSWORD, "core_webservice_get_site_info", false,
                     "Could not connect to network", 1, "User id not recieved", LoginTrouble::Step::SiteInfo,
                     "invalidparameter"},
        LoginFailure{"CoursesRefused", false, "student1", PASSWORD, "core_enrol_get_users_courses", false,
                     "Could not connect to course.\nAre you enrolled in LOOPSCORM?", 1, nullptr,
                     LoginTrouble::Step::Courses, "invalidparameter"},
        LoginFailure{"ScormListRefused", false, "student1", PASSWORD, "mod_scorm_get_scorms_by_courses",
                     false, "Could not read the course's SCORM activities.", 1, nullptr,
                     LoginTrouble::Step::ScormList, "invalidparameter"},
        LoginFailure{"ServerUnreachable", true, "student1", PASSWORD, nullptr, true,
                     "Could not connect to network.", 0, "Could not log in: ", LoginTrouble::Step::Token,
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmsTest, ACourseWithoutScormLogsInButOffersNoModule) {
    Login("lonely", "lonely-pw");
    ASSERT_FALSE(Comm().IsLoggedIn());  // "lonely" is not in LOOPSCORM
    // The first login failed for lack of the configured course. A new player is needed to
    // configure "EMPTY", a course in which "lonely" is enrolled.
    StartPlayer(false, "EMPTY");
    Login("lonely", "lonely-pw");
    ASSERT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
    EXPECT_TRUE(Comm().AvailableModules().empty());
    // An empty module list does not fail the login; the lack of a module shows only when one is to
    // be initialised.
    Run(Comm().InitCourseRoutine(MODULE));
    EXPECT_FALSE(Comm().CourseInitialized());
    EXPECT_TRUE(Player().Logs().Contains(LogLevel::Error, "Could not get SCORM ID"));
}

TEST_F(LmsTest, OnlyTheFirstUserNameMayLogInAgainInARun) {
    Login();
    ASSERT_TRUE(Comm().IsLoggedIn());
    Login("student2", OTHER_PASSWORD);
    EXPECT_FALSE(Comm().IsLoggedIn());
    EXPECT_EQ(Comm().ErrorString(), "Duplicate login attempt.");
    // The refused attempt leaves the first name in place, which is why "student1" can log in again
    // afterwards.
    EXPECT_EQ(Comm().Username(), "student1");
    Login();
    EXPECT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
}

TEST_F(LmsTest, LoginWithoutALoadedConfigurationFails) {
    // The old world has to go first: the assignment below builds the new one before it destroys
    // what the pointer held, and a second communicator beside a living one removes itself.
    StopPlayer();
    // A world whose configuration never loads.
    _player = std::make_unique<cueplay::testing::TestWorld>();
    // Login and Comm() go through this plain pointer. It belongs to the world and has to be set by
    // hand, as StartPlayer is not used here.
    _comm = _player->World().CreateObject("Moodle")->AddComponent<MobileMoodleCommunicator>();
    _player->Step();
    Login();
    EXPECT_FALSE(Comm().IsLoggedIn());
    EXPECT_EQ(Comm().ErrorString(), "Config file not loaded. Cannot log in.");
    EXPECT_TRUE(Server().Journal().Entries().empty());
}

TEST_F(LmsTest, AnAddressWithoutItsSchemeIsRefusedBeforeAnyPasswordGoesOut) {
    // An HTTP library would guess plain http for it and send the password unencrypted.
    std::string bare = Server().BaseUrl().substr(std::string("http://").size());
    StartPlayer(false, COURSE, bare);
    Login();
    EXPECT_FALSE(Comm().IsLoggedIn());
    EXPECT_EQ(Comm().ErrorString(),
              "The Moodle site's address in the settings (moodle-url) must start with https:// (or http://). "
              "Cannot log in.");
    // An empty journal shows that the address was refused before a request was made, not after a
    // failed one.
    EXPECT_TRUE(Server().Journal().Entries().empty());
    // Written out, plain http stays allowed, in any letter case.
    StartPlayer(false, COURSE, "HTTP://" + bare);
    Login();
    EXPECT_TRUE(Comm().IsLoggedIn()) << Comm().ErrorString();
}

TEST_F(LmsTest, ASecondCommunicatorRemovesItself) {
    auto* second = Player().World().CreateObject("Moodle 2")->AddComponent<MobileMoodleCommunicator>();
    // The step gives the new component the chance to notice the first one and remove itself.
    // Afterwards `second` may point to a destroyed object, so it is compared but not dereferenced.
    Player().Step();
    EXPECT_EQ(MoodleCommunicator::Instance(), &Comm());
    EXPECT_EQ(MobileMoodleCommunicator::Instance(), &Comm());
    // The cast gives both sides the same base type, as the reporter's Instance() is seen through
    // the LmsReporter interface.
    EXPECT_EQ(scoring::LmsReporter::Instance(), static_cast<scoring::LmsReporter*>(&Comm()));
    EXPECT_NE(MoodleCommunicator::Instance(), second);
}

}  // namespace
}  // namespace cueplay::lms::testing
