/*
 * Runs the `cueplay` executable's `serve` command as a child process and judges it from outside,
 * by its output, exit status, files and HTTP answers. Tests that connect ask for port 0 and read
 * the real port from the line the child prints, so that line must be awaited before the first
 * request. `ServeProcess` owns the child and the pipe: `Stop` and `Wait` collect the exit status,
 * and the destructor kills a child that is still running. What passes from one run to the next
 * lies in files of a temporary directory.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/devserver/ServerFixture.h"
#include "tests/support/BuildTree.h"

// Passed to posix_spawn so that the child gets this process's environment.
extern char** environ;

namespace cueplay::devserver::testing {
namespace {

std::string Executable() {
    return cueplay::testing::CueplayExecutable();
}

// A file that cannot be opened reads as an empty string, so a check that some text is absent
// proves something only beside a check that other text is present.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// `cueplay serve` as a child process, its standard output read through a pipe and its errors kept
// in a file.
class ServeProcess {
  public:
    // Reports no error itself: if the pipe or the spawn fails, `_pid` is -1 and `Wait` returns -1.
    ServeProcess(const std::vector<std::string>& args, const std::string& errorFile) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child performs these actions in the order they were added, before the program
        // starts. The error file is truncated, so it holds the output of one run only.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> all = {Executable(), "serve"};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of `all`, which must therefore be complete before
        // this loop and stay unchanged until the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // On failure the content of the pid is unspecified, so it is reset for the destructor and
        // `Wait`.
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held a write end, reading would never report the end of output after
        // the child has gone.
        close(fds[1]);
        _out = fds[0];
    }

    ~ServeProcess() {
        if (_pid > 0) {
            // SIGKILL cannot be caught or ignored, so the blocking waitpid that reaps the child
            // comes to an end.
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0)
            close(_out);
    }

    // Reads output until a line contains `text` (or the process ends, or 10 s pass); returns the line.
    std::string WaitForLine(const std::string& text) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            // Searches everything read so far, so a line that arrived during an earlier call is
            // still found, and the first match wins.
            size_t at = _buffer.find(text);
            if (at != std::string::npos) {
                // With "a\nport: 1\n" and the text "port", the match is at 2, the newlines are at
                // 1 and 9, and the 7 characters from 2 on are returned.
                size_t start = _buffer.rfind('\n', at);
                size_t end = _buffer.find('\n', at);
                // Without a newline the line is still arriving. Reading on keeps a port number
                // from being returned half finished.
                if (end != std::string::npos)
                    return _buffer.substr(start == std::string::npos ? 0 : start + 1,
                                          end - (start == std::string::npos ? 0 : start + 1));
            }
            pollfd pfd{_out, POLLIN, 0};
            // The short timeout lets the loop look at its deadline even when the child prints
            // nothing.
            if (poll(&pfd, 1, 100) > 0) {
                char chunk[4096];
                ssize_t got = read(_out, chunk, sizeof chunk);
                // End of output or an error. All earlier chunks have been searched by now, so the
                // line can no longer come.
                if (got <= 0)
                    return "";
                _buffer.append(chunk, static_cast<size_t>(got));
            }
        }
        return "";
    }

    // Sends the signal and returns the exit status (-1 if it did not exit within 10 s).
    int Stop(int signal) {
        kill(_pid, signal);
        return Wait();
    }

    // Polls 1000 times at 10 ms. Death by a signal gives -1, the same as running out of time;
    // after a timeout `_pid` is kept, so the destructor still ends the child.
    int Wait() {
        if (_pid <= 0)
            return -1;
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                // Once reaped, the number may be given to another process, so the destructor must
                // not signal it.
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            usleep(10000);
        }
        return -1;
    }

    const std::string& Output() const { return _buffer; }  // what has been read so far

  private:
    pid_t _pid = -1;
    int _out = -1;
    std::string _buffer;
};

int PortOf(const std::string& line) {
    size_t colon = line.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
}

ParamList RestCall(const std::string& token, const std::string& function, ParamList params) {
    ParamList all = {{"wstoken", token}, {"wsfunction", function}, {"moodlewsrestformat", "json"}};
    all.insert(all.end(), params.begin(), params.end());
    return all;
}

TEST(ServeCommand, ServesOverRealHttpAndKeepsTheSiteAcrossARestart) {
    TempDir dir;
    std::ofstream(dir.File("seed.json")) << SEED;
    std::string db = dir.File("site.sqlite");
    std::string journal = dir.File("journal.jsonl");
    std::string token;
    {
        ServeProcess serve(
            {"--fresh", "--port", "0", "--db", db, "--seed", dir.File("seed.json"), "--journal", journal},
            dir.File("stderr1.txt"));
        std::string line = serve.WaitForLine("listening on http://127.0.0.1:");
        ASSERT_FALSE(line.empty()) << serve.Output() << ReadFile(dir.File("stderr1.txt"));
        int port = PortOf(line.substr(0, line.size() - 1));
        ASSERT_GT(port, 0) << line;
        EXPECT_NE(serve.WaitForLine("moodle-url: http://127.0.0.1:" + std::to_string(port) + "/"), "");
        EXPECT_NE(serve.WaitForLine("course-name: LOOPSCORM"), "");

        httplib::Client client("127.0.0.1", port);
        auto login = client.Post(
            "/login/token.php",
            ServerFixture::Encode(
                {{"username", "student1"}, {"password", PASSWORD}, {"service", "moodle_mobile_app"}}),
            "application/x-www-form-urlencoded");
        ASSERT_TRUE(login);
        token = nlohmann::json::parse(login->body)["token"];
        auto write = client.Post("/webservice/rest/server.php",
                                 ServerFixture::Encode(RestCall(token, "mod_scorm_insert_scorm_tracks",
                                                                {{"attempt", "1"},
                                                                 {"scoid", "2"},
                                                                 {"tracks[0][element]", "cmi.suspend_data"},
                                                                 {"tracks[0][value]", "after restart"}})),
                                 "application/x-www-form-urlencoded");
        ASSERT_TRUE(write);
        // The first track in a fresh database gets id 1.
        EXPECT_EQ(write->body, R"({"trackids":[1],"warnings":[]})");
        EXPECT_EQ(serve.Stop(SIGTERM), 0);
        // The read end is still open, so output the child left in the pipe can be read after its
        // exit.
        EXPECT_NE(serve.WaitForLine("cueplay serve: stopped"), "");
    }
    {
        // Neither --seed nor --fresh is given, so the user, the token from the first run and the
        // track must all come from the database file.
        ServeProcess serve({"--port", "0", "--db", db}, dir.File("stderr2.txt"));
        std::string line = serve.WaitForLine("listening on http://127.0.0.1:");
        ASSERT_FALSE(line.empty()) << ReadFile(dir.File("stderr2.txt"));
        httplib::Client client("127.0.0.1", PortOf(line.substr(0, line.size() - 1)));
        auto data = client.Post("/webservice/rest/server.php",
                                ServerFixture::Encode(RestCall(token, "mod_scorm_get_scorm_user_data",
                                                               {{"scormid", "1"}, {"attempt", "1"}})),
                                "application/x-www-form-urlencoded");
        ASSERT_TRUE(data);
        EXPECT_NE(data->body.find(R"({"element":"cmi.suspend_data","value":"after restart"})"),
                  std::string::npos);
        // The first run ended by SIGTERM and this one by SIGINT; both must lead to an exit status
        // of 0.
        EXPECT_EQ(serve.Stop(SIGINT), 0);
    }
    // Every request was journalled and logged, never with the password or the token.
    std::string journalText = ReadFile(journal);
    EXPECT_NE(journalText.find(R"(["username","student1"])"), std::string::npos) << journalText;
    EXPECT_NE(journalText.find(R"(["password","[redacted]"])"), std::string::npos) << journalText;
    std::string logs = ReadFile(dir.File("stderr1.txt")) + ReadFile(dir.File("stderr2.txt"));
    EXPECT_NE(logs.find("mod_scorm_insert_scorm_tracks"), std::string::npos) << logs;
    for (const std::string& text : {journalText, logs}) {
        EXPECT_EQ(text.find(PASSWORD), std::string::npos);
        EXPECT_EQ(text.find(token), std::string::npos);
    }
}

TEST(ServeCommand, RefusesToStartWithoutUsersAndExplainsItsOptions) {
    TempDir dir;
    // The statuses differ by cause: 1 when the server refuses to start with the data it was given,
    // 2 for options it cannot accept, 0 for help.
    ServeProcess empty({"--port", "0", "--db", dir.File("empty.sqlite")}, dir.File("stderr.txt"));
    EXPECT_EQ(empty.Wait(), 1);
    EXPECT_NE(ReadFile(dir.File("stderr.txt")).find("give --seed FILE"), std::string::npos);

    ServeProcess help({"--help"}, dir.File("help-err.txt"));
    EXPECT_NE(help.WaitForLine("--content DIR"), "");
    EXPECT_EQ(help.Wait(), 0);

    ServeProcess wrong({"--port", "eighty"}, dir.File("wrong.txt"));
    EXPECT_EQ(wrong.Wait(), 2);

    // --fresh deletes only a database, never a file named by mistake.
    std::ofstream(dir.File("notes.txt")) << "precious";
    std::ofstream(dir.File("seed.json")) << SEED;
    // The seed is valid, so the text file given as the database is what causes the refusal.
    ServeProcess mistaken({"--fresh", "--seed", dir.File("seed.json"), "--db", dir.File("notes.txt")},
                          dir.File("mistaken.txt"));
    EXPECT_EQ(mistaken.Wait(), 1);
    EXPECT_EQ(ReadFile(dir.File("notes.txt")), "precious");
}

// A redirector to put in front of a site, as its http:// address or its name without "www." is.
TEST(ServeCommand, RedirectsEveryRequestWithItsPathAndQuery) {
    TempDir dir;
    ServeProcess front(
        {"--port", "0", "--redirect-to", "https://lms.example.org/moodle/", "--redirect-status", "308"},
        dir.File("front.txt"));
    std::string line = front.WaitForLine("redirecting http://127.0.0.1:");
    ASSERT_FALSE(line.empty()) << front.Output() << ReadFile(dir.File("front.txt"));
    EXPECT_NE(line.find(" to https://lms.example.org/moodle/ (HTTP 308)"), std::string::npos) << line;
    int port = std::atoi(line.c_str() + line.find("127.0.0.1:") + 10);
    httplib::Client client("127.0.0.1", port);
    // The client does not follow redirects unless told to, so the 308 itself is seen here.
    auto moved = client.Post("/login/token.php?lang=de", "username=a", "application/x-www-form-urlencoded");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 308);
    // The target ends in a slash and the request path begins with one; the joined address has a
    // single slash there and keeps the query.
    EXPECT_EQ(moved->get_header_value("Location"), "https://lms.example.org/moodle/login/token.php?lang=de");
    EXPECT_EQ(front.Stop(SIGTERM), 0);

    // In turn: a scheme that is not HTTP, a status that is no redirect, and a content directory
    // combined with redirecting.
    for (std::vector<std::string> wrong : {std::vector<std::string>{"--redirect-to", "ftp://x/"},
                                           {"--redirect-to", "http://x/", "--redirect-status", "200"},
                                           {"--redirect-to", "http://x/", "--content", dir.File("")}}) {
        ServeProcess refused(wrong, dir.File("wrong.txt"));
        EXPECT_EQ(refused.Wait(), 2) << wrong[1];
    }
}

}  // namespace
}  // namespace cueplay::devserver::testing
