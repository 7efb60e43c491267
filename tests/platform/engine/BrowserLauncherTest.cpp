/*
 * Checks which addresses BrowserLauncher agrees to open and how it hands them to an outside
 * program. IsOpenable is tested alone with a table of addresses. For Open, the fixture installs a
 * script as the opener, and the script records its arguments in a file the test then reads. Since
 * the opener runs on its own, the tests wait for that file or allow time for it not to appear, and
 * they read outcomes from the captured log.
 */
#include "platform/engine/BrowserLauncher.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/Log.h"

namespace cueplay::engine {
namespace {

namespace fs = std::filesystem;

TEST(BrowserLauncherTest, OnlyWebAddressesWithAHostMayBeOpened) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://moodle.example.org/login/signup.php", true},
        {"http://127.0.0.1:8088/login/signup.php?lang=en#top", true},
        {"HTTPS://Moodle.Example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"mailto:trainer@example.org", false},
        {"xterm", false},
        {"", false},
        {"https://", false},
        {"http:///path", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nx", false},
        {"https://example.org/\x7f", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(BrowserLauncher::IsOpenable(c.url, why), c.openable) << c.url;
        // The reason is filled in exactly when the address is refused.
        EXPECT_EQ(why.empty(), c.openable) << c.url << ": " << why;
    }
}

// The opener is a small script that writes what it was given, one argument a line.
class BrowserLauncherOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so it needs a modifiable string,
        // not a constant.
        std::string pattern = (fs::temp_directory_path() / "cueplay-opener-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        opener = dir / "opener";
        // The script writes to a temporary name and renames it at the end. The file "args"
        // therefore appears only when complete, and a reader that sees it never gets half of it.
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                     (dir / "args").string() + ".tmp'\nmv '" + (dir / "args").string() +
                                     ".tmp' '" + (dir / "args").string() + "'\n";
        ::chmod(opener.c_str(), 0755);
        BrowserLauncher::SetOpenerProgram(opener.string());
    }
    void TearDown() override {
        // The opener is set for the whole process, so it must not go on pointing at a script that
        // is about to be deleted.
        BrowserLauncher::SetOpenerProgram({});
        fs::remove_all(dir);
    }
    // What the opener received, once it has run (it runs on its own).
    std::string ArgumentsSeen() {
        // Waits at most 200 times 10 ms, about two seconds. If the file never comes, the result is
        // an empty string and the comparison fails.
        for (int i = 0; i < 200 && !fs::exists(dir / "args"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(dir / "args");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir, opener;
    LogCapture logs;
};

TEST_F(BrowserLauncherOpenTest, TheAddressReachesTheOpenerAsOneArgumentAndNothingInItRuns) {
    // Were the address handed to a shell, the command substitution would create the file.
    std::string url =
        "https://example.org/signup?next=$(touch%20" + (dir / "ran").string() + ")&x=`id`;id|id";
    ASSERT_TRUE(BrowserLauncher::Open(url));
    // The script ends each argument with a newline, so a single line equal to the address means it
    // arrived whole, as one argument.
    EXPECT_EQ(ArgumentsSeen(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "ran"));
    EXPECT_TRUE(logs.Contains("Opened in the browser: " + url));
}

TEST_F(BrowserLauncherOpenTest, ARefusedAddressNeverStartsTheOpener) {
    EXPECT_FALSE(BrowserLauncher::Open("file:///etc/passwd"));
    // Absence cannot be waited for, so an opener started by mistake gets 100 ms to leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(dir / "args"));
    EXPECT_TRUE(
        logs.Contains("Refusing to open 'file:///etc/passwd' in the browser: only http:// and https:// "
                      "addresses are opened"));
}

TEST_F(BrowserLauncherOpenTest, AnOpenerThatIsNotThereIsAFailureSaidInTheLog) {
    BrowserLauncher::SetOpenerProgram((dir / "no-such-opener").string());
    // The failed start is known by the time Open returns, so the caller learns of it from the
    // result as well as the log.
    EXPECT_FALSE(BrowserLauncher::Open("https://example.org/"));
    EXPECT_TRUE(logs.Contains("Could not open 'https://example.org/' in the browser: cannot start"));
}

}  // namespace
}  // namespace cueplay::engine
