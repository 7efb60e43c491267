#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/storage/DataFolders.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Random.h"
#include "platform/storage/TextFile.h"
#include "tests/support/TestWorld.h"

namespace cueplay::storage {
namespace {

namespace fs = std::filesystem;

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "cueplay-storage-XXXXXX").string();
        _path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

  private:
    fs::path _path;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t CountEntries(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(TextFileTest, MissingFileOrFolderIsNotFoundNotAFailure) {
    TempDir dir;
    for (fs::path path : {dir.Path() / "absent.txt", dir.Path() / "no" / "such" / "folder.txt"}) {
        ReadResult r = TextFile::ReadText(path);
        EXPECT_EQ(r.Status, ReadResult::Outcome::NotFound) << path;
        EXPECT_TRUE(r.Text.empty());
        EXPECT_FALSE(TextFile::Exists(path));
    }
}

TEST(TextFileTest, SecondWriteReplacesTheFirstWholeAndLeavesNoTemporaryFiles) {
    TempDir dir;
    fs::path file = dir.Path() / "versions.txt";
    ASSERT_TRUE(TextFile::WriteText(file, "{\"pump\":7,\"valve\":3, and a longer first text}").Ok);
    ASSERT_TRUE(TextFile::WriteText(file, "{\"pump\":8}").Ok);
    ReadResult r = TextFile::ReadText(file);
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Text, "{\"pump\":8}");
    EXPECT_EQ(CountEntries(dir.Path()), 1u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask) << "the replaced file keeps ordinary permissions";
}

TEST(TextFileTest, WriteIntoMissingFolderFailsWithAReasonAndCreatesNothing) {
    TempDir dir;
    WriteResult w = TextFile::WriteText(dir.Path() / "missing" / "a.txt", "x");
    EXPECT_FALSE(w.Ok);
    EXPECT_NE(w.Error.find("a.txt"), std::string::npos) << w.Error;
    EXPECT_EQ(CountEntries(dir.Path()), 0u);
}

TEST(TextFileTest, ByteOrderMarksSelectTheEncoding) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    };
    const Case cases[] = {
        {"utf8 plain", "caf\xC3\xA9", "caf\xC3\xA9"},
        {"utf8 bom",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xC3\xA9"},
        {"utf16le bom",
         std::string("\xFF\xFE"
                     "c\0a\0f\0\xE9\0",
                     10),
         "caf\xC3\xA9"},
        {"utf16be bom", std::string("\xFE\xFF\0c\0a\0f\0\xE9", 10), "caf\xC3\xA9"},
        {"utf16le pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        fs::path file = dir.Path() / "f.txt";
        std::ofstream(file, std::ios::binary) << c.bytes;
        ReadResult r = TextFile::ReadText(file);
        ASSERT_TRUE(r.Ok()) << c.name;
        EXPECT_EQ(r.Text, c.text) << c.name;
    }
}

// A writer killed at an arbitrary moment must leave either the old or the new contents, whole.
TEST(TextFileTest, AKilledWriterNeverLeavesHalfAFile) {
    TempDir dir;
    fs::path file = dir.Path() / "state.txt";
    const size_t size = 8 * 1024 * 1024;
    const std::string a(size, 'a'), b(size, 'b');
    ASSERT_TRUE(TextFile::WriteText(file, a).Ok);
    for (int round = 0; round < 5; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                TextFile::WriteText(file, i % 2 ? a : b);
        }
        ::usleep(30000 + round * 17000);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::string now = Slurp(file);
        ASSERT_EQ(now.size(), size) << "round " << round;
        EXPECT_TRUE(now == a || now == b) << "round " << round << " found mixed contents";
    }
}

class FoldersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* v : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
            const char* old = std::getenv(v);
            _saved.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
        }
    }
    void TearDown() override {
        for (auto& [name, value] : _saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        DataFolders::SetWritableFolder({});
        DataFolders::SetReadOnlyFolder({});
        DataFolders::SetConfigFolder({});
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

TEST_F(FoldersTest, FollowTheXdgFoldersAndTheCommandLineOverrides) {
    ::setenv("HOME", "/home/learner", 1);
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DataFolders::WritableFolder(), fs::path("/home/learner/.local/share/cueplay"));
    EXPECT_EQ(DataFolders::ConfigFolder(), fs::path("/home/learner/.config/cueplay"));
    ::setenv("XDG_DATA_HOME", "/data", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    EXPECT_EQ(DataFolders::WritableFolder(), fs::path("/data/cueplay"));
    EXPECT_EQ(DataFolders::ConfigFolder(), fs::path("/home/learner/.config/cueplay"));
    DataFolders::SetWritableFolder("/state");
    DataFolders::SetReadOnlyFolder("/opt/content");
    EXPECT_EQ(DataFolders::WritableFolder(), fs::path("/state"));
    EXPECT_EQ(DataFolders::ReadOnlyFolder(), fs::path("/opt/content"));
    EXPECT_EQ(DataFolders::Writable("moduleBundles/versions.txt"),
              fs::path("/state/moduleBundles/versions.txt"));
}

TEST_F(FoldersTest, RelativePathsCannotLeaveTheWritableFolder) {
    DataFolders::SetWritableFolder("/state");
    for (const char* bad : {"", "/etc/passwd", "../x", "moduleBundles/../../x", ".."})
        EXPECT_TRUE(DataFolders::Writable(bad).empty()) << bad;
    EXPECT_FALSE(DataFolders::Writable("a..b/c").empty());
}

TEST_F(FoldersTest, PreferencesPersistAsJsonAndSurviveADamagedFile) {
    TempDir dir;
    DataFolders::SetConfigFolder(dir.Path() / "config");
    cueplay::testing::TestWorld tw;
    {
        PreferenceStore& prefs = PreferenceStore::Instance();
        EXPECT_EQ(prefs.GetString("username", "none"), "none");
        EXPECT_TRUE(prefs.SetString("username", "mara"));
        EXPECT_TRUE(prefs.SetInt("volume", 7));
    }
    PreferenceStore reread(dir.Path() / "config" / "preferences.json");
    EXPECT_EQ(reread.GetString("username"), "mara");
    EXPECT_EQ(reread.GetInt("volume"), 7);
    EXPECT_EQ(reread.GetInt("username", -1), -1) << "a value of another type reads as the fallback";
    EXPECT_TRUE(reread.DeleteKey("volume"));
    EXPECT_FALSE(PreferenceStore(reread.File()).HasKey("volume"));

    std::ofstream(reread.File()) << "{\"username\": \"ma";
    PreferenceStore damaged(reread.File());
    EXPECT_FALSE(damaged.HasKey("username"));
    EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Warning, "is not a JSON object"));
    EXPECT_TRUE(fs::exists(fs::path(reread.File()).concat(".damaged")));
    EXPECT_TRUE(damaged.SetString("username", "ivo"));
    EXPECT_EQ(PreferenceStore(reread.File()).GetString("username"), "ivo");
}

TEST(RandomTest, RangeIsHalfOpenAndCoversEveryValue) {
    Random::Seed(42);
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 8);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 8);
        ++seen[v - 3];
    }
    for (int count : seen)
        EXPECT_GT(count, 300);
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range yields its lower end";
    EXPECT_EQ(Random::Range(9, 2), 9);
    Random::Seed(7);
    int first = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), first);
}

TEST(RandomTest, AReplacedSourceIsDrawnFromAndKeptInsideTheRange) {
    std::vector<int> draws{2, 99, -5};
    size_t next = 0;
    Random::SetSource([&](int, int) { return draws[next++]; });
    EXPECT_EQ(Random::Range(0, 4), 2);
    EXPECT_EQ(Random::Range(0, 4), 3) << "clamped below the exclusive end";
    EXPECT_EQ(Random::Range(1, 4), 1);
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range draws nothing";
    EXPECT_EQ(next, 3u);
    Random::SetSource(nullptr);
    Random::Seed(7);
    int first = Random::Range(0, 1000000);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(0, 1000000), first) << "the seeded generator is back";
}

}  // namespace
}  // namespace cueplay::storage
