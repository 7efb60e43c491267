#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "devserver/Seed.h"
#include "platform/bundle/BundleWriter.h"
#include "tests/lms/LmsFixture.h"
#include "tests/support/BuildTree.h"

extern char** environ;

namespace cueplay::lms::testing {
namespace {

namespace fs = std::filesystem;
using cueplay::testing::TempDataFolders;

std::string Executable() {
    return cueplay::testing::CueplayExecutable();
}

struct CommandResult {
    // The exit code, or -1 if the command could not be started or was ended by a signal; the tests
    // expect 0 or 1, so -1 fails them.
    int Status = -1;
    std::string Output;  // standard output and errors together
};

// `cueplay lms check` against the Moodle stand-in, with a second server on loopback as the content
// host: its catalogue offers "Valve Basics" and "Pump Module" with their bundles.
class LmsCheckCommandTest : public LmsTest {
  protected:
    // Prepares the folder before the content host starts on it. One minimal lesson is the source
    // of both bundles, since the check is about a bundle being there and not about what it
    // teaches.
    void SetUp() override {
        LmsTest::SetUp();
        _content = _folders.Writable() / "content";
        fs::create_directories(_content / "assetbundles");
        fs::create_directories(_folders.Writable() / "lesson");
        TempDataFolders::Write(_folders.Writable() / "lesson" / "AllSteps_Nodes.xml",
                               "<LessonSection><Nodes/></LessonSection>");
        Catalogue({{"Valve Basics", "valve"}, {"Pump Module", "pump"}});
        AddBundle("valve");
        AddBundle("pump");
        devserver::DevServerOptions options;
        options.ContentDir = _content.string();
        _contentHost = std::make_unique<devserver::DevServer>(options);
        std::string error;
        // The configurations take the content host's address from BaseUrl, so a test is of no use
        // unless this start succeeds.
        ASSERT_TRUE(_contentHost->Start(error)) << error;
    }
    void TearDown() override {
        _contentHost->Stop();
        LmsTest::TearDown();
    }

    // Writes the whole catalogue anew, so a second call replaces the modules of the first. The map
    // sorts by display name, which puts "Pump Module" before "Valve Basics", the order the
    // messages are expected to list them in. Names go into the XML as they are and must not
    // contain markup characters. The version is fixed at 4, which the first test looks for.
    void Catalogue(const std::map<std::string, std::string>& modules) {
        std::string xml = "<BundlesData>";
        for (const auto& [display, bundle] : modules)
            xml += "<ModuleBundleData><DisplayName>" + display + "</DisplayName><BundleName>" + bundle +
                   "</BundleName></ModuleBundleData>";
        TempDataFolders::Write(_content / "assetbundles" / "bundles_data.xml",
                               xml + "<BundleVersion>4</BundleVersion></BundlesData>");
    }
    // Packs the shared lesson under the given name, into the file the catalogue's BundleName
    // points to. A failed assertion leaves only this helper; the test itself runs on with the
    // failure recorded.
    void AddBundle(const std::string& name) {
        bundle::PackResult packed = bundle::BundleWriter::Pack(_folders.Writable() / "lesson",
                                                               _content / "assetbundles" / name, name);
        ASSERT_TRUE(packed.Ok) << packed.Error;
    }

    std::string Config(const std::string& courseName = COURSE, bool certs = true,
                       std::string moodleUrl = {}) {
        return "content-host-url: " + _contentHost->BaseUrl() +
               "\nmoodle-url: " + (moodleUrl.empty() ? Server().BaseUrl() : moodleUrl) +
               "\ncourse-name: " + courseName + "\ncerts-enabled: " + (certs ? "true" : "false") +
               "\ninstructions-enabled: false\n";
    }

    // Runs `cueplay lms check` on `config` (without --verbose: what it prints alone must tell),
    // with the password in the environment unless there is none, and nothing on standard input.
    CommandResult Check(const std::string& user, const std::string& password, const std::string& config) {
        std::string configFile = (_folders.Writable() / "site.cfg").string();
        TempDataFolders::Write(configFile, config);
        std::string outputFile = (_folders.Writable() / "check.out").string();
        std::vector<std::string> args = {Executable(), "lms",    "check", "--config",
                                         configFile,   "--user", user};
        // This is the child's whole environment. Nothing is inherited, so a password or data
        // folder set in the shell that runs the tests cannot change the result.
        std::vector<std::string> env = {"XDG_DATA_HOME=" + (_folders.Writable() / "xdg").string(),
                                        "HOME=" + _folders.Writable().string()};
        if (!password.empty())
            env.push_back("CUEPLAY_PASSWORD=" + password);
        // The pointers lead into the strings of args and env, so both vectors must be complete by
        // now; a later push_back could move the strings and leave the pointers dangling.
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of both arrays by a null pointer.
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // With /dev/null as its input, a command that asks for something reads end of file at once
        // instead of hanging the test.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // File actions run in the order they were added. Descriptor 2 is copied from 1 after 1 has
        // been opened on the file; the other way round, errors would go to the output of the test
        // program.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        CommandResult result;
        pid_t pid = -1;
        // posix_spawn returns 0 on success and does not search PATH, so the first argument has to
        // be a usable path.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            // Waiting comes before reading the file, so that the output is complete, and it also
            // reaps the child.
            waitpid(pid, &status, 0);
            result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.Output = TempDataFolders::Read(outputFile);
        return result;
    }

    // Looks for each text anywhere in the output, without regard to order. A missing one does not
    // end the loop, so a single run shows everything that is absent.
    void ExpectAll(const CommandResult& result, const std::vector<std::string>& texts,
                   const char* what = "") {
        for (const std::string& text : texts)
            EXPECT_NE(result.Output.find(text), std::string::npos) << what << ": " << text << "\n"
                                                                   << result.Output;
    }

    // Neither the password nor any token the site handed out appears in what the command printed.
    void ExpectNoSecrets(const CommandResult& result, const std::string& password) {
        EXPECT_EQ(result.Output.find(password), std::string::npos);
        // Tokens are taken from the wstoken parameter of the calls the site recorded; entries
        // without one are passed over.
        for (const auto& entry : Server().Journal().Entries()) {
            if (const std::string* token = entry.Param("wstoken")) {
                EXPECT_EQ(result.Output.find(*token), std::string::npos) << *token;
            }
        }
    }

    fs::path _content;
    // Reads _content as it is on disk at the time of a request, so a catalogue or bundle written
    // in the middle of a test counts in the next run.
    std::unique_ptr<devserver::DevServer> _contentHost;
};

// The seed launches "Valve Basics" with index.html and "Pump Module" with start.html, so only the
// second has no SCO id. Its bundle is still expected to be checked afterwards, which shows that
// one failure does not cut the run short, and the status is 1 although the other module is in
// order.
TEST_F(LmsCheckCommandTest, EveryModuleIsCheckedAndABrokenOneFailsTheCheck) {
    CommandResult result = Check("student1", PASSWORD, Config());
    EXPECT_EQ(result.Status, 1) << result.Output;
    ExpectAll(
        result,
        {"  content-host-url: " + _contentHost->BaseUrl(), "  moodle-url: " + Server().BaseUrl(),
         "  certificates: enabled", "  ok: the catalogue lists 2 modules at bundle version 4",
         "Login as student1", "SCORM activities in the course: 2", "Module \"Valve Basics\"", "ok: SCO id",
         "ok: bundle 'valve' is on the content host", "Module \"Pump Module\"", "FAILED SCO ID not received",
         "ok: bundle 'pump' is on the content host", "The site is not set up for the player."});
    ExpectNoSecrets(result, PASSWORD);
}

// Each failure is told as what it is, with the address, status or Moodle's code and what to do,
// beside the words the learner is shown; the last line says whose fault it is.
TEST_F(LmsCheckCommandTest, FailuresAreToldApart) {
    struct Case {
        const char* what;
        const char* user;
        const char* password;
        // Called after arrange, so it sees the site in the state the case has put it in.
        std::function<std::string()> config;
        std::function<void()> arrange;
        std::vector<std::string> expected;
    };
    // Kept as a copy for the expected texts. It ends in a slash, which is why the cases append
    // "moodle/" and "login/token.php" without one.
    const std::string site = Server().BaseUrl();
    // The case that stops the server has to stay last, because the loop does not call Start for
    // later ones. Some texts are cut short on purpose: "answered HTTP 4" accepts any status in the
    // 400s, and "(id " stops before a number that the site assigns. The last text of each case is
    // the verdict on whose side the fault lies.
    std::vector<Case> cases = {
        {"a wrong password",
         "student1",
         "Wr0ng-pa55word",
         [&] { return Config(); },
         [] {},
         {"FAILED Moodle answered invalidlogin (\"Invalid login, please try again\") to the token request "
          "for the "
          "service 'certificate': the user name or password is wrong",
          "the learner sees: \"Invalid username or password.\"", "The site refused the login."}},
        {"a site without the certificate service",
         "student1",
         PASSWORD,
         [&] { return Config(); },
         [&] {
             // The name and password are right in this case, so the words shown to the learner
             // would point the wrong way; the check has to name certs-enabled as the cause.
             Server().Misbehave("/login/token.php", devserver::Fault::Moodle("servicenotavailable").Once());
         },
         {"FAILED Moodle answered servicenotavailable",
          "to the token request for the service 'certificate': "
          "certs-enabled is true, but the site offers no 'certificate' web service. Set certs-enabled: false "
          "in",
          "the learner sees: \"Invalid username or password.\"", "The site is not set up for the player."}},
        {"a wrong path in moodle-url",
         "student1",
         PASSWORD,
         [&] { return Config(COURSE, false, site + "moodle/"); },
         [] {},
         {"FAILED " + site + "moodle/login/token.php answered HTTP 4",
          "moodle-url (" + site + "moodle/) is not the site's address",
          "The configuration needs mending (see above)."}},
        {"a course name in the wrong letter case",
         "student1",
         PASSWORD,
         [&] { return Config("loopscorm"); },
         [] {},
         {"FAILED no course of the site is named 'loopscorm' (did you mean 'LOOPSCORM'?",
          "student1's courses: 'OTHER' (Another Course), 'LOOPSCORM' (Loopback SCORM Course), 'PUMPEN' "
          "(Pumpenkurs).",
          "the learner sees: \"Could not connect to course. Are you enrolled in loopscorm?\"",
          "The configuration needs mending (see above)."}},
        {"a learner not enrolled",
         "outsider",
         "outsider-pw",
         [&] { return Config(); },
         [] {},
         {"FAILED the site has the course 'LOOPSCORM' (Loopback SCORM Course) (id ",
          "but outsider is not enrolled in it: enrol the learner. outsider is enrolled in no course.",
          "The learner is not enrolled in the course."}},
        {"a course without modules",
         "lonely",
         "lonely-pw",
         [&] { return Config("EMPTY"); },
         [] {},
         {"FAILED the course has no SCORM activity", "The site is not set up for the player."}},
        {"a site that does not answer",
         "student1",
         PASSWORD,
         [&] { return Config(); },
         [&] { Server().Stop(); },
         {"FAILED no answer from " + site + "login/token.php: ", "Check that moodle-url (" + site + ")",
          "the learner sees: \"Could not connect to network.\"", "The site could not be reached."}},
    };
    for (const Case& c : cases) {
        c.arrange();
        CommandResult result = Check(c.user, c.password, c.config());
        EXPECT_EQ(result.Status, 1) << c.what << "\n" << result.Output;
        ExpectAll(result, c.expected, c.what);
        EXPECT_EQ(result.Output.find("All checks passed"), std::string::npos) << c.what;
        // ExpectNoSecrets takes no label, so the trace tells which case a failure belongs to.
        SCOPED_TRACE(c.what);
        ExpectNoSecrets(result, c.password);
        // Clears the case's fault so that it cannot reach the next one.
        Server().BehaveAgain();
    }
}

TEST_F(LmsCheckCommandTest, ConfigurationMistakesAreToldWithTheirLinesBeforeAnyLogin) {
    // No password is given: a configuration that names no site is not tried.
    CommandResult result =
        Check("student1", "",
              "content-host-url: " + _contentHost->BaseUrl() + "\nmoodle_url: " + Server().BaseUrl() +
                  "\nCourse-Name: LOOPSCORM\ncerts-enabled: yes\n# a comment\n");
    EXPECT_EQ(result.Status, 1) << result.Output;
    const std::string file = (_folders.Writable() / "site.cfg").string();
    ExpectAll(result,
              {file + ":2: error: unknown key 'moodle_url' (did you mean 'moodle-url'?)",
               file + ":3: error: unknown key 'Course-Name' (did you mean 'course-name'?)",
               file + ":4: error: certs-enabled must be true or false, not 'yes'",
               file + ":5: warning: the file has no comments", file + ": error: moodle-url is missing",
               "  moodle-url: (not set)", "  ok: the catalogue lists 2 modules",
               "not tried: the configuration names no site", "The configuration needs mending (see above)."});
    // An empty journal proves that the site got no request, whatever the output claims.
    EXPECT_TRUE(Server().Journal().Entries().empty());

    // An address without its scheme is refused, not guessed.
    std::string bare = Server().BaseUrl().substr(std::string("http://").size());
    result = Check("student1", PASSWORD, Config(COURSE, false, bare));
    ExpectAll(result, {file + ":2: error: moodle-url '" + bare + "' does not start with https:// or http://",
                       "The configuration needs mending"});
    EXPECT_TRUE(Server().Journal().Entries().empty());
}

// Three runs with the same configuration, each after mending what the one before complained about:
// no catalogue entry, then an entry without its bundle, then both in place.
TEST_F(LmsCheckCommandTest, EveryActivityNeedsAModuleOnTheContentHost) {
    std::string error;
    devserver::Seed seed;
    ASSERT_TRUE(devserver::SeedFile::Parse(
        R"({"users": [{"username": "ok", "password": "ok-password-1", "fullname": "O K"}],
            "courses": [{"shortname": "GOOD", "fullname": "Good Course", "users": ["ok"],
                         "scorms": [{"name": "Only Module"}]}]})",
        seed, error))
        << error;
    ASSERT_TRUE(Server().ApplySeed(seed, error)) << error;

    // The course is given by its full name here, which the check accepts as well as the short one.
    CommandResult result = Check("ok", "ok-password-1", Config("Good Course", false));
    EXPECT_EQ(result.Status, 1) << result.Output;
    ExpectAll(result,
              {"FAILED the catalogue has no module with this display name, so the player does not offer "
               "it (it offers \"Pump Module\", \"Valve Basics\")",
               "The content host is not set up for the player."});

    // The display name differs from the activity "Only Module" in letter case and must match all
    // the same. The bundle is left out for now, so the content host answers 404.
    Catalogue({{"only module", "only"}});
    result = Check("ok", "ok-password-1", Config("Good Course", false));
    ExpectAll(result, {"FAILED the module's bundle 'only' is missing: " + _contentHost->BaseUrl() +
                           "assetbundles/only answered HTTP 404",
                       "The content host is not set up for the player."});

    AddBundle("only");
    result = Check("ok", "ok-password-1", Config("Good Course", false));
    // The one run among these tests that has to end with status 0.
    EXPECT_EQ(result.Status, 0) << result.Output;
    ExpectAll(result,
              {"certificates: disabled", "ok: bundle 'only' is on the content host", "All checks passed."});
    ExpectNoSecrets(result, "ok-password-1");
}

}  // namespace
}  // namespace cueplay::lms::testing
