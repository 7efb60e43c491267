#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "devserver/Seed.h"
#include "tests/lms/LmsFixture.h"
#include "tests/support/BuildTree.h"

extern char** environ;

namespace cueplay::lms::testing {
namespace {

std::string Executable() {
    return cueplay::testing::CueplayExecutable();
}

struct CommandResult {
    int Status = -1;
    std::string Output;  // standard output and errors together
};

class LmsCheckCommandTest : public LmsTest {
  protected:
    // Runs `cueplay lms check` with the password in the environment and nothing on standard input.
    CommandResult Check(const std::string& user, const std::string& password,
                        const std::string& courseName = COURSE, bool certs = true) {
        std::string config = (_folders.Writable() / "site.cfg").string();
        cueplay::testing::TempDataFolders::Write(
            config, "moodle-url: " + Server().BaseUrl() + "\ncourse-name: " + courseName +
                        "\ncerts-enabled: " + (certs ? "true" : "false") + "\n");
        std::string outputFile = (_folders.Writable() / "check.out").string();
        std::vector<std::string> args = {Executable(), "lms",    "check", "--config",
                                         config,       "--user", user,    "--verbose"};
        std::vector<std::string> env = {"CUEPLAY_PASSWORD=" + password,
                                        "XDG_DATA_HOME=" + (_folders.Writable() / "xdg").string(),
                                        "HOME=" + _folders.Writable().string()};
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        CommandResult result;
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.Output = cueplay::testing::TempDataFolders::Read(outputFile);
        return result;
    }

    // Neither the password nor any token the site handed out appears in what the command printed.
    void ExpectNoSecrets(const CommandResult& result, const std::string& password) {
        EXPECT_EQ(result.Output.find(password), std::string::npos);
        for (const auto& entry : Server().Journal().Entries()) {
            if (const std::string* token = entry.Param("wstoken")) {
                EXPECT_EQ(result.Output.find(*token), std::string::npos) << *token;
            }
        }
    }
};

TEST_F(LmsCheckCommandTest, EveryModuleIsCheckedAndABrokenOneFailsTheCheck) {
    CommandResult result = Check("student1", PASSWORD);
    EXPECT_EQ(result.Status, 1) << result.Output;
    for (const char* text :
         {"Login as student1", "SCORM activities in the course: 2", "Module \"Valve Basics\"",
          "Module \"Pump Module\"", "FAILED SCO ID not received", "certificates: enabled"})
        EXPECT_NE(result.Output.find(text), std::string::npos) << text << "\n" << result.Output;
    EXPECT_NE(result.Output.find("ok: SCO id"), std::string::npos) << result.Output;  // Valve Basics
    ExpectNoSecrets(result, PASSWORD);
}

TEST_F(LmsCheckCommandTest, FailuresArePrintedWithTheirTextAndExitOne) {
    struct Case {
        const char* user;
        const char* password;
        const char* course;
        const char* expected;
    } cases[] = {
        {"student1", "wrong", COURSE, "FAILED Invalid username or password."},
        {"outsider", "outsider-pw", COURSE, "FAILED Could not connect to course."},
        {"lonely", "lonely-pw", "EMPTY", "FAILED the course has no SCORM activity"},
    };
    for (const auto& c : cases) {
        CommandResult result = Check(c.user, c.password, c.course);
        EXPECT_EQ(result.Status, 1) << result.Output;
        EXPECT_NE(result.Output.find(c.expected), std::string::npos) << result.Output;
        ExpectNoSecrets(result, c.password);
    }
}

TEST_F(LmsCheckCommandTest, ACourseWithOnlyGoodModulesPasses) {
    std::string error;
    devserver::Seed seed;
    ASSERT_TRUE(devserver::SeedFile::Parse(
        R"({"users": [{"username": "ok", "password": "ok-password-1", "fullname": "O K"}],
            "courses": [{"shortname": "GOOD", "fullname": "Good Course", "users": ["ok"],
                         "scorms": [{"name": "Only Module"}]}]})",
        seed, error))
        << error;
    ASSERT_TRUE(Server().ApplySeed(seed, error)) << error;
    CommandResult result = Check("ok", "ok-password-1", "Good Course", false);
    EXPECT_EQ(result.Status, 0) << result.Output;
    EXPECT_NE(result.Output.find("All checks passed."), std::string::npos) << result.Output;
    EXPECT_NE(result.Output.find("certificates: disabled"), std::string::npos);
    ExpectNoSecrets(result, "ok-password-1");
}

TEST_F(LmsCheckCommandTest, AnUnreachableSiteFails) {
    Server().Stop();
    CommandResult result = Check("student1", PASSWORD);
    EXPECT_EQ(result.Status, 1);
    EXPECT_NE(result.Output.find("FAILED Could not connect to network."), std::string::npos) << result.Output;
}

}  // namespace
}  // namespace cueplay::lms::testing
