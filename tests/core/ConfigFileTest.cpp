/*
 * Checks how the settings file is split into lines, parsed into fields and loaded. SplitLines and
 * ReadKVP are tested alone, then ParseLine on a component that has not run a frame, then whole
 * loads from a data folder on disk or behind an HTTP address. A load starts once the world is
 * stepped, and its outcome shows in IsLoaded, LoadError, OnFileLoaded and the log. A failed load
 * leaves the component unloaded, and Reload can then try again; a loaded one refuses to reload.
 */
#include <gtest/gtest.h>

#include "core/ConfigFile.h"
#include "platform/storage/DataFolders.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::core::ConfigFile;
using cueplay::engine::LogLevel;
using cueplay::testing::StepUntilAnswered;
using cueplay::testing::TempDataFolders;
using cueplay::testing::TestWorld;

namespace {

// Covers several reading rules at once: Windows line ends, an address without its closing slash, a
// value with a colon of its own, and a capitalised False. The closing line break matters too, as
// the disk and HTTP tests expect different error counts from it.
const char* TYPICAL =
    "content-host-url: https://content.example.org/cueplay\r\n"
    "moodle-url: https://moodle.example.org/\r\n"
    "signup-url: https://moodle.example.org/login/signup.php\r\n"
    "course-name: Valve maintenance: level 2\r\n"
    "certs-enabled: true\r\n"
    "instructions-enabled: False\r\n";

TEST(ConfigFileTest, SplitLinesKeepsEmptyLinesAndEveryLineEnd) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(ConfigFile::SplitLines("a\r\nb\rc\nd"), Lines({"a", "b", "c", "d"}));
    // The closing line break leaves one more empty line behind it, so this text gives four lines,
    // not three.
    EXPECT_EQ(ConfigFile::SplitLines("a\n\nb\r\n"), Lines({"a", "", "b", ""}));
    // Only a carriage return followed by a line feed counts as one line end. In the reverse order
    // they are two, with an empty line between them.
    EXPECT_EQ(ConfigFile::SplitLines("a\n\rb"), Lines({"a", "", "b"}));
    EXPECT_EQ(ConfigFile::SplitLines("\r\n\r\n"), Lines({"", "", ""}));
    // Empty text still gives one empty line, so the result is not an empty list.
    EXPECT_EQ(ConfigFile::SplitLines(""), Lines({""}));
}

TEST(ConfigFileTest, ReadKvpSplitsAtTheFirstColonAndTrims) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    // A colon as the last character and the only one gives no key at all, while "key:   " keeps
    // its key, because something follows the colon even though trimming leaves it empty. In "a:b:"
    // the first colon is not the last character, so the key is a and the value "b:".
    const Case cases[] = {
        {"content-host-url:http://h/x", "content-host-url", "http://h/x"},
        {"  moodle-url :  https://m.example:8443/site  ", "moodle-url", "https://m.example:8443/site"},
        {"course-name: A: B", "course-name", "A: B"},
        {"no colon here", "", ""},
        {"course-name:", "", ""},
        {"a:b:", "a", "b:"},
        {"key:   ", "key", ""},
        {":value", "", "value"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The old contents show that ReadKVP overwrites both outputs even when the line has no
        // usable colon; otherwise a caller would see the previous line's key again.
        std::string key = "stale", value = "stale";
        ConfigFile::ReadKVP(c.line, key, value);
        EXPECT_EQ(key, c.key) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(ConfigFileTest, LinesSetTheFieldsAndLogWhatIsWrong) {
    TestWorld tw;
    // The world is not stepped in this test, so the fields hold only what the ParseLine calls
    // below put there.
    ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
    struct Case {
        const char* line;
        std::function<bool(const ConfigFile&)> check;
        const char* error;  // logged error, or null for none
    };
    // The cases share one component and run in order, so later rows rest on earlier ones.
    // certs-enabled is set to true first, so the invalid "1" has to turn it off, not just leave it
    // alone. The Course-Name row expects the earlier "Valve course" to survive, and "moodle-url:"
    // the earlier address.
    const Case cases[] = {
        {"content-host-url:http://h/x", [](auto& c) { return c.ContentHostURL == "http://h/x/"; }, nullptr},
        {"content-host-url: http://h/x/", [](auto& c) { return c.ContentHostURL == "http://h/x/"; }, nullptr},
        {"moodle-url: https://m.example:8443/site",
         [](auto& c) { return c.MoodleURL == "https://m.example:8443/site/"; }, nullptr},
        {"signup-url: https://m/signup.php", [](auto& c) { return c.SignupURL == "https://m/signup.php/"; },
         nullptr},
        {"course-name:  Valve course ", [](auto& c) { return c.CourseName == "Valve course"; }, nullptr},
        {"certs-enabled: TRUE", [](auto& c) { return c.CertsEnabled; }, nullptr},
        {"certs-enabled:1", [](auto& c) { return !c.CertsEnabled; },
         "Invalid certs-enabled value in config file: 1"},
        {"instructions-enabled: tRuE", [](auto& c) { return c.InstructionsEnabled; }, nullptr},
        {"instructions-enabled: yes", [](auto& c) { return !c.InstructionsEnabled; },
         "Invalid instructions-enabled value in config file: yes"},
        {"Course-Name: X", [](auto& c) { return c.CourseName == "Valve course"; },
         "Unrecognized key in config file: Course-Name"},
        {"", [](auto& c) { return c.CourseName == "Valve course"; }, "Unrecognized key in config file: "},
        {"moodle-url:", [](auto& c) { return c.MoodleURL == "https://m.example:8443/site/"; },
         "Unrecognized key in config file: "},
        // The last line of a key wins; an empty URL is an empty setting, not "/".
        {"moodle-url:  ", [](auto& c) { return c.MoodleURL.empty(); }, nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so an error count of 0 or 1 belongs to this line alone.
        tw.Logs().Clear();
        config->ParseLine(c.line);
        EXPECT_TRUE(c.check(*config)) << c.line;
        if (c.error) {
            EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 1) << c.line;
            EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, c.error)) << c.line;
            // "Unrecognized key in config file: " must be the whole text for an empty key.
            bool exact = false;
            // Contains also accepts part of an entry, so it could not tell an empty key from any
            // other unrecognized key. Comparing the whole text can.
            for (auto& e : tw.Logs().Entries())
                exact |= e.Level == LogLevel::Error && e.Text == c.error;
            EXPECT_TRUE(exact) << c.line;
        } else {
            EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0) << c.line;
        }
    }
    // Reads the log left by the last case, the empty moodle-url. A case added after it would clear
    // this warning before it is checked.
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Warning, "Empty moodle-url value in config file"));
}

TEST(ConfigFileTest, ReadsTheFileFromTheDataFolderOnItsFirstFrame) {
    TempDataFolders folders;
    // The three leading bytes are the UTF-8 byte order mark. If they were kept, the first key
    // would not be recognized, ContentHostURL would stay empty and an error would be logged. The
    // std::string is needed because two character pointers cannot be added.
    TempDataFolders::Write(folders.ReadOnly() / "config.txt", std::string("\xEF\xBB\xBF") + TYPICAL);
    TestWorld tw;
    ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
    EXPECT_FALSE(config->IsLoaded());
    int calls = 0;
    // Subscribed before the first Step, so this handler is called by the load itself.
    config->OnFileLoaded.Subscribe([&](ConfigFile& sender) {
        EXPECT_EQ(&sender, config);
        ++calls;
    });
    tw.Step();
    EXPECT_TRUE(config->IsLoaded());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ConfigFile::Instance(), config);
    EXPECT_EQ(config->ContentHostURL, "https://content.example.org/cueplay/");
    EXPECT_EQ(config->MoodleURL, "https://moodle.example.org/");
    EXPECT_EQ(config->SignupURL, "https://moodle.example.org/login/signup.php/");
    EXPECT_EQ(config->CourseName, "Valve maintenance: level 2");
    EXPECT_TRUE(config->CertsEnabled);
    // Capital letters do not matter in "False": it is read as a valid value, and the check for
    // zero errors below covers that as well.
    EXPECT_FALSE(config->InstructionsEnabled);
    EXPECT_TRUE(tw.Logs().Contains("Reading config file from filesystem at " +
                                   (folders.ReadOnly() / "config.txt").string()));
    // Read like a text reader: the final line break ends the last line, no empty key follows.
    EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0);

    // A late subscriber is called at once, exactly once; the loaded event is not raised again.
    int late = 0;
    int id = config->OnFileLoaded.Subscribe([&](ConfigFile&) { ++late; });
    tw.Step(3);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(calls, 1);
    config->OnFileLoaded.Unsubscribe(id);
}

TEST(ConfigFileTest, MissingFileLeavesItUnloaded) {
    TempDataFolders folders;
    TestWorld tw;
    int calls = 0;
    ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
    config->OnFileLoaded.Subscribe([&](ConfigFile&) { ++calls; });
    // The second step gives a late event or load the chance to show itself before the checks.
    tw.Step(2);
    EXPECT_FALSE(config->IsLoaded());
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "Error reading config file: file not found: "));
}

TEST(ConfigFileTest, SecondConfigInALaterSceneRemovesItself) {
    TempDataFolders folders;
    TempDataFolders::Write(folders.ReadOnly() / "config.txt", TYPICAL);
    TestWorld tw;
    auto& scenes = tw.World().Scenes();
    auto build = [](engine::World& w) { w.CreateObject("Config")->AddComponent<ConfigFile>(); };
    scenes.Register("First", build);
    scenes.Register("Second", build);
    scenes.LoadSceneAsync("First");
    // One step builds the scene and another gives the new component a frame in which to read the
    // file.
    tw.Step(2);
    ConfigFile* first = ConfigFile::Instance();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->IsLoaded());
    // A marker that is not in the file: a second read would put "Valve maintenance: level 2" back.
    first->CourseName = "kept";

    scenes.LoadSceneAsync("Second");
    tw.Step(2);
    EXPECT_EQ(ConfigFile::Instance(), first);
    EXPECT_EQ(first->CourseName, "kept");
    EXPECT_EQ(tw.World().FindComponents<ConfigFile>().size(), 1u);
    int reads = 0;
    // The log is not cleared in this test, so the count covers both scenes and the 1 is the first
    // component's own read.
    for (auto& entry : tw.Logs().Entries())
        reads += entry.Text.starts_with("Reading config file from filesystem at ");
    EXPECT_EQ(reads, 1);  // nothing re-reads the file
}

// Serves the settings from a local HTTP server and makes its address the read-only data folder.
// The handler looks at body and status when a request arrives, so a test can change the answer
// between two loads, but should do so only while no request is under way.
struct ConfigOverHttp : ::testing::Test {
    TempDataFolders folders;
    cueplay::testing::LoopbackServer server;
    std::string body = TYPICAL;
    int status = 200;

    ConfigOverHttp() {
        server.Server().Get("/data/config.txt", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain");
        });
        server.Start();
        storage::DataFolders::SetReadOnlyFolder(server.Url("/data"));
    }
};

TEST_F(ConfigOverHttp, DataFolderThatIsAUrlIsReadOverHttp) {
    TestWorld tw;
    ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
    int calls = 0;
    config->OnFileLoaded.Subscribe([&](ConfigFile&) { ++calls; });
    // The answer takes an unknown number of frames, so the world is stepped until the condition
    // holds instead of a fixed number of times.
    ASSERT_TRUE(StepUntilAnswered(tw, [&] { return config->IsLoaded(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(config->ContentHostURL, "https://content.example.org/cueplay/");
    EXPECT_TRUE(config->CertsEnabled);
    EXPECT_TRUE(tw.Logs().Contains("Downloading config file from " + server.Url("/data/config.txt")));
    EXPECT_TRUE(tw.Logs().Contains("Config download complete."));
    // The downloaded text ends in a line break: one empty last line, one unrecognized empty key.
    EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 1);
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "Unrecognized key in config file: "));
}

// An error page is not the settings: read as the file it would leave every setting empty and count
// as loaded, and nothing would ever read the file again.
TEST_F(ConfigOverHttp, AnHttpErrorPageIsNotTheFileAndAReloadReadsIt) {
    status = 404;
    body = "Not Found";
    TestWorld tw;
    ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
    // Waits for the error text, because IsLoaded does not turn true after a failed download.
    ASSERT_TRUE(StepUntilAnswered(tw, [&] { return !config->LoadError().empty(); }));
    EXPECT_FALSE(config->IsLoaded());
    EXPECT_EQ(config->LoadError(), "Could not download the settings (config.txt): HTTP 404");
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "Error downloading config file: HTTP 404"));
    // "Not Found" has no colon, so parsing it would give an empty key and log exactly this error.
    // Its absence shows that the body was not parsed.
    EXPECT_FALSE(tw.Logs().Contains(LogLevel::Error, "Unrecognized key in config file: "));

    status = 200;
    body = TYPICAL;
    // Reload returns true when it starts a read. It returns false while that read is running, and
    // again at the end of the test, when the settings are loaded.
    ASSERT_TRUE(config->Reload());
    EXPECT_FALSE(config->Reload());  // one read at a time
    ASSERT_TRUE(StepUntilAnswered(tw, [&] { return config->IsLoaded(); }));
    EXPECT_EQ(config->ContentHostURL, "https://content.example.org/cueplay/");
    // A successful read clears the reason left by the failed one, so a non-empty LoadError means
    // that the latest attempt failed.
    EXPECT_TRUE(config->LoadError().empty());
    EXPECT_FALSE(config->Reload());
}

TEST_F(ConfigOverHttp, NetworkFailureLeavesItUnloaded) {
    // The address is taken while the server is still running and set again after the stop, so the
    // download goes to a port where nothing answers.
    std::string url = server.Url("/data");
    server.Stop();
    storage::DataFolders::SetReadOnlyFolder(url);
    TestWorld tw;
    ConfigFile* config = tw.World().CreateObject("Config")->AddComponent<ConfigFile>();
    int calls = 0;
    config->OnFileLoaded.Subscribe([&](ConfigFile&) { ++calls; });
    ASSERT_TRUE(StepUntilAnswered(
        tw, [&] { return tw.Logs().Contains(LogLevel::Error, "Error downloading config file: "); }));
    // The error is already logged here; the further steps would bring out a load or an event that
    // still followed the failure.
    tw.Step(5);
    EXPECT_FALSE(config->IsLoaded());
    EXPECT_EQ(calls, 0);
}

}  // namespace
