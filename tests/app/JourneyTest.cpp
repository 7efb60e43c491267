/*
 * Starts the player twice as a child process driven by a script file, and judges each start by its
 * log and by the site's database. Order matters: StartServe writes the config.txt that Play hands
 * to the player, and SiteRecord stops the server before it opens the database, so each start needs
 * its own StartServe. One temporary folder, root, carries the home folder, the player's data and
 * the database from the first start to the second, which therefore finds the login and the module
 * already there.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "content/loading/BundlesData.h"
#include "content/loading/NameMatch.h"
#include "content/schema/XMLUtils.h"
#include "devserver/MoodleStore.h"
#include "devserver/Seed.h"
#include "scoring/SuspendDataFormat.h"
#include "tests/support/BuildTree.h"

// The learner's whole journey, end to end: the real program against the real development site.
// `cueplay serve` runs with the example seed and content host on a free loopback port; the player
// runs drawn without a window, with libmpv on the example's generated videos, inside a private
// session bus with its own Secret Service, and a scripted learner goes through the input queue.
// What the site stored is read from its database, not from the player's log.
namespace cueplay::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Used here only to search the log and the home folder. It has to equal the password the scripts
// type, or those searches would pass without proving anything.
constexpr const char* PASSWORD = "change-me-student1";
constexpr const char* MODULE = "Hydraulic Return Filter Change";

// A file that cannot be opened reads as empty text, so StartServe can poll for the server's output
// before it exists.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each of `lines`, in this order, somewhere in `log`; the first one missing, or "".
std::string MissingInOrder(const std::string& log, const std::vector<std::string>& lines) {
    // The search resumes after each match, so a line listed several times must also be logged that
    // many times. "Setting app state: ModuleScreen" stands three times in the first story and
    // needs three separate entries.
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = log.find(line, at);
        if (found == std::string::npos)
            return line;
        at = found + line.size();
    }
    return "";
}

bool AnyFileHolds(const fs::path& root, const std::string& text) {
    std::error_code ec;
    // If the root cannot be opened, the iterator starts at its end and the answer is false.
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file(ec) && Slurp(it->path()).find(text) != std::string::npos)
            return true;
    return false;
}

class JourneyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::path build = cueplay::testing::BuildDir();
        const char* source = CUEPLAY_SOURCE_DIR;
        // Skipping here leaves root empty and servePid at -1, and TearDown, which still runs, then
        // has nothing to stop or delete.
        for (const char* tool : {"/usr/bin/dbus-run-session", "/usr/bin/gnome-keyring-daemon"})
            if (::access(tool, X_OK) != 0)
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        cueplay = build / "cueplay";
        contentHost = build / "examples" / "content-host";
        seed = fs::path(source) / "examples" / "devserver-seed.json";
        scripts = fs::path(source) / "tests" / "app";
        ASSERT_TRUE(fs::is_directory(contentHost)) << contentHost << " is made by the build";
        std::string pattern = (fs::temp_directory_path() / "cueplay-journey-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so it needs a writable buffer. root
        // is set only after it succeeds, which keeps TearDown from deleting a folder that was
        // never made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "home");
        fs::create_directories(root / "data");
    }
    void TearDown() override {
        // The server goes first because its database, journal and logs lie under root.
        StopServe();
        if (!root.empty() && !::testing::Test::HasFailure())
            fs::remove_all(root);
        else if (!root.empty())
            std::printf("the journey's files are kept in %s\n", root.c_str());
    }

    // Starts `cueplay serve` on a free port over the site's database and writes the player's
    // configuration for the address it took.
    void StartServe() {
        // Without this, the second start could read the first server's address from the old file
        // before the new server has overwritten it.
        fs::path out = root / "serve.out";
        fs::remove(out);
        servePid = ::fork();
        ASSERT_GE(servePid, 0);
        if (servePid == 0) {
            ::setpgid(0, 0);
            // The output file starts empty on each run because the address is read from it, while
            // the log is appended to, so it keeps the messages of both servers. If the program
            // cannot be executed, the child leaves through _exit and runs none of the test
            // program's own cleanup.
            FILE* o = std::freopen(out.c_str(), "w", stdout);
            FILE* e = std::freopen((root / "serve.log").c_str(), "a", stderr);
            (void)o, (void)e;
            ::execl(cueplay.c_str(), "cueplay", "serve", "--port", "0", "--seed", seed.c_str(), "--content",
                    contentHost.c_str(), "--db", (root / "site.sqlite").c_str(), "--journal",
                    (root / "journal.jsonl").c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::string url;
        // Waits at most 200 times 50 ms, ten seconds. A server that dies early is noticed only
        // when that time is up.
        for (int i = 0; i < 200 && url.empty(); ++i) {
            std::this_thread::sleep_for(50ms);
            std::string text = Slurp(out);
            const std::string marker = "listening on ";
            size_t at = text.find(marker);
            // The address counts only once its line break has been written, so a half-written line
            // is never taken for a whole one.
            size_t end = at == std::string::npos ? at : text.find('\n', at);
            if (end != std::string::npos)
                url = text.substr(at + marker.size(), end - at - marker.size());
        }
        ASSERT_FALSE(url.empty()) << "cueplay serve did not start:\n" << Slurp(root / "serve.log");
        // "login/signup.php" is joined straight onto the address, so the address has to end in a
        // slash. The unnamed stream closes at the end of the statement, which puts the whole file
        // on disk before the player starts.
        std::ofstream(root / "data" / "config.txt")
            << "content-host-url: " << url << "\nmoodle-url: " << url << "\nsignup-url: " << url
            << "login/signup.php\ncourse-name: Loopback SCORM Course\ncerts-enabled: true\n"
            << "instructions-enabled: true\n";
    }
    // May be called repeatedly: SiteRecord and TearDown both call it. The guard also matters
    // because kill with a pid of -1 would signal every process the user may signal.
    void StopServe() {
        if (servePid <= 0)
            return;
        ::kill(servePid, SIGTERM);
        // Waiting for the exit, not just sending the signal, ensures that the server no longer has
        // the database open when SiteRecord reads it.
        int status = 0;
        ::waitpid(servePid, &status, 0);
        servePid = -1;
    }

    // Runs the player with a script until it quits; returns its exit status, its log in `log`.
    int Play(const std::string& script, std::string& log) {
        // Named after the script, so the two starts leave separate logs.
        fs::path logFile = root / (script + ".log");
        // Both starts share this home, so whatever the first one saves there is present for the
        // second. It also keeps the test out of the real user's settings.
        std::string home = (root / "home").string();
        // The player asks for the Secret Service only once the unlocked daemon owns its bus name;
        // asking earlier would have the bus start a second, locked daemon.
        std::string shell =
            "printf journey-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
            "for i in $(seq 100); do dbus-send --session --print-reply --dest=org.freedesktop.DBus "
            "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets "
            "2>/dev/null | grep -q 'boolean true' && break; sleep 0.1; done; exec \"$@\"";
        pid_t child = ::fork();
        if (child < 0)
            return -1;
        // The child leads its own process group, so the timeout can kill the session bus, the
        // shell and the player together. In the shell's argument list the extra "sh" becomes $0,
        // which makes "$@" begin with the player's path. Other outcomes than the player's own
        // status are 127 when the session program cannot be executed, -1 when fork fails or a
        // signal ends the child, and -2 on a timeout.
        if (child == 0) {
            ::setpgid(0, 0);
            FILE* e = std::freopen(logFile.c_str(), "w", stderr);
            FILE* o = std::freopen((root / (script + ".out")).c_str(), "w", stdout);
            (void)e, (void)o;
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            std::string scriptPath = (scripts / script).string();
            ::execl("/usr/bin/dbus-run-session", "dbus-run-session", "--", "sh", "-c", shell.c_str(), "sh",
                    cueplay.c_str(), "play", "--data", (root / "data").c_str(), "--script",
                    scriptPath.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + 480s;
        // WNOHANG makes waitpid return at once while the child is running, which leaves room to
        // check the deadline. A plain wait would hang for as long as the player does.
        while (::waitpid(child, &status, WNOHANG) != child) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-child, SIGKILL);
                ::waitpid(child, &status, 0);
                // The log is read on a timeout too, so the failed assertion can show how far the
                // learner came.
                log = Slurp(logFile);
                return -2;
            }
            std::this_thread::sleep_for(100ms);
        }
        log = Slurp(logFile);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What the site holds for student1 on the module's SCO (the serve process stopped first).
    struct Stored {
        // Reading an absent element with [] yields an empty string, so a value the site never
        // stored shows up as a failed comparison.
        std::map<std::string, std::string> tracks;
        bool certificateIssued = false;
    };
    Stored SiteRecord() {
        StopServe();
        Stored stored;
        devserver::MoodleStore store;
        std::string error;
        EXPECT_TRUE(store.Open((root / "site.sqlite").string(), error)) << error;
        auto user = store.UserByName("student1");
        EXPECT_TRUE(user);
        // ASSERT macros cannot be used in a function that returns a value, so an unknown user is
        // reported by EXPECT and leaves with an empty record.
        if (!user)
            return stored;
        for (const auto& course : store.CoursesOfUser(user->Id))
            for (const auto& scorm : store.ScormsInCourse(course.Id))
                if (scorm.Name == MODULE) {
                    // The same arguments are used after both starts, so the second one's results
                    // must land in the record the first one made.
                    for (const auto& track : store.Tracks(user->Id, scorm.Id, 1, scorm.LaunchScoId))
                        stored.tracks[track.Element] = track.Value;
                    // The certificate is issued by this very call; the flag says whether Issue
                    // returned a value.
                    if (auto certificate = store.FindCertificate(MODULE, user->Id))
                        stored.certificateIssued = store.Issue(certificate->Id, user->Id).has_value();
                }
        return stored;
    }

    // The modules the catalogue offers this course: its entries named like the seed's activities.
    std::vector<std::string> OfferedModules() {
        // The names come out in catalogue order, and the story expects the log to list them in
        // that order. An entry is added once for each seed activity it matches, ignoring case, so
        // a name found in two courses is expected twice.
        std::vector<std::string> offered;
        devserver::Seed site;
        std::string error;
        EXPECT_TRUE(devserver::SeedFile::Load(seed.string(), site, error)) << error;
        auto catalogue = XMLSchema::XMLUtils::DeserializeText<loading::BundlesData>(
            Slurp(contentHost / "assetbundles" / "bundles_data.xml"));
        for (const auto& entry : catalogue->Bundles)
            for (const auto& course : site.Courses)
                for (const auto& scorm : course.Scorms)
                    if (loading::NameMatch::EqualsIgnoreCase(scorm.Name, entry.DisplayName))
                        offered.push_back(entry.DisplayName);
        return offered;
    }

    // The member `cueplay` shares its name with the namespace. `cueplay::testing` in SetUp still
    // compiles because a name before :: is looked up only among namespaces and types.
    fs::path cueplay, contentHost, seed, scripts, root;
    // Above zero only while a server started here has not yet been waited for.
    pid_t servePid = -1;
};

TEST_F(JourneyTest, FromAWrongPasswordToACertificateThenASecondStartWithTheLoginRemembered) {
    // A failed ASSERT inside StartServe only leaves StartServe, so the macro is needed to end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(StartServe());
    std::string log;
    ASSERT_EQ(Play("journey-first-start.txt", log), 0) << log;
    std::vector<std::string> story = {
        "Error logging in: Invalid username or password.",
        "Log in successful..",
    };
    std::vector<std::string> offered = OfferedModules();
    // An empty list would drop the offered modules from the story, and the log check would pass
    // without them.
    ASSERT_FALSE(offered.empty());
    for (const std::string& module : offered)
        story.push_back("Module offered: " + module + " (not downloaded)");
    std::vector<std::string> rest = {
        "Downloading the content of Hydraulic Return Filter Change",
        "Module download complete.",
        "Progress read from the site: Initial, attempts: 0",
        "Setting app state: ModuleScreen",
        "Setting app state: Instructions",
        "Playing the instructions video: instructions",
        "Setting app state: ModuleScreen",
        "Setting app state: Training",
        "Answer to \"Restart and check\": correct",
        "Setting app state: ModuleScreen",
        "Setting app state: Testing",
        "Test attempt finished: 5 of 6 right, score 83, passed",
        "Setting app state: ScoreScreen",
        "Checking certificate validity.",
        "Generating certificate.",
        "Scripted learner: quit",
    };
    story.insert(story.end(), rest.begin(), rest.end());
    EXPECT_EQ(MissingInOrder(log, story), "") << log;
    EXPECT_EQ(log.find(PASSWORD), std::string::npos) << "the password is never logged";

    Stored first = SiteRecord();
    // Five of six right is 83.3 percent, stored as 83.
    EXPECT_EQ(first.tracks["cmi.core.score.raw"], "83");
    EXPECT_EQ(first.tracks["cmi.core.lesson_status"], "incomplete");
    auto data = scoring::SuspendDataFormat::Decode(first.tracks["cmi.suspend_data"]);
    ASSERT_TRUE(data) << first.tracks["cmi.suspend_data"];
    EXPECT_EQ(data->Progress, 3) << "TestingPassed";
    EXPECT_EQ(data->NumAttempts, 1);
    ASSERT_TRUE(data->BestAttempt);
    EXPECT_EQ(data->BestAttempt->CachedScore(), 83);
    EXPECT_GT(data->DateOfLastPass, 0);
    EXPECT_TRUE(first.certificateIssued);
    // The user name, by contrast, is expected in the preferences file, which also shows that the
    // player really saved its settings under this home.
    EXPECT_FALSE(AnyFileHolds(root / "home", PASSWORD)) << "the remembered password is only in the keyring";
    EXPECT_NE(Slurp(root / "home" / ".config" / "cueplay" / "preferences.json").find("student1"),
              std::string::npos);

    // The second start: a new site address (the port is free again), the same site and computer.
    ASSERT_NO_FATAL_FAILURE(StartServe());
    // Play replaces the contents of `log`, so the search below for a download covers the second
    // start only.
    ASSERT_EQ(Play("journey-second-start.txt", log), 0) << log;
    EXPECT_EQ(
        MissingInOrder(
            log, {"Log in successful..", "Module offered: Hydraulic Return Filter Change (on this computer)",
                  "Progress read from the site: TestingPassed, attempts: 1",
                  "Setting app state: ModuleScreen", "Checking certificate validity.",
                  "Not registering score.", "Test attempt finished: 2 of 6 right, score 33, failed",
                  "Setting app state: ScoreScreen", "Scripted learner: quit"}),
        "")
        << log;
    EXPECT_EQ(log.find("Downloading the content of"), std::string::npos) << "the module is on this computer";

    Stored second = SiteRecord();
    EXPECT_EQ(second.tracks["cmi.core.score.raw"], "83") << "a worse attempt is not reported";
    data = scoring::SuspendDataFormat::Decode(second.tracks["cmi.suspend_data"]);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Progress, 3);
    // Both attempts are counted, but only the last one changes: best stays at 83, while last is 2
    // of 6, or 33.
    EXPECT_EQ(data->NumAttempts, 2);
    ASSERT_TRUE(data->BestAttempt && data->LastAttempt);
    EXPECT_EQ(data->BestAttempt->CachedScore(), 83);
    EXPECT_EQ(data->LastAttempt->CachedScore(), 33);
}

}  // namespace
}  // namespace cueplay::app
