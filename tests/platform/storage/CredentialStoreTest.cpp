#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/storage/CredentialStore.h"
#include "platform/storage/FakeCredentialStore.h"
#include "platform/storage/SecretServiceStore.h"
#include "tests/support/TestWorld.h"

namespace cueplay::storage {
namespace {

namespace fs = std::filesystem;

class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name))
            _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }

  private:
    std::string _name;
    std::optional<std::string> _old;
};

// True when any file under `folder` contains `needle`.
bool AnyFileContains(const fs::path& folder, const std::string& needle) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator();
         ++it) {
        if (!it->is_regular_file())
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (s.str().find(needle) != std::string::npos)
            return true;
    }
    return false;
}

TEST(CredentialStoreTest, WithoutASessionBusNothingIsRememberedAndOneWarningSaysSo) {
    cueplay::testing::TestWorld tw;
    std::string home = (fs::temp_directory_path() / "cueplay-nobus-XXXXXX").string();
    ASSERT_NE(::mkdtemp(home.data()), nullptr);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    ScopedEnv homeVar("HOME", home.c_str());

    CredentialStore& store = CredentialStore::Instance();
    EXPECT_FALSE(store.IsAvailable());
    EXPECT_FALSE(store.Store("password", "hunter2-secret"));
    EXPECT_EQ(store.Lookup("password"), std::nullopt);
    EXPECT_FALSE(store.Remove("password"));
    EXPECT_EQ(tw.Logs().Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(tw.Logs().Contains("passwords will not be remembered"));
    for (const auto& entry : tw.Logs().Entries())
        EXPECT_EQ(entry.Text.find("hunter2"), std::string::npos) << entry.Text;
    EXPECT_FALSE(AnyFileContains(home, "hunter2-secret"));
    fs::remove_all(home);
}

TEST(CredentialStoreTest, TheWorldOwnsTheStoreAndATestCanReplaceIt) {
    {
        cueplay::testing::TestWorld tw;
        auto fake = std::make_unique<FakeCredentialStore>();
        FakeCredentialStore* raw = fake.get();
        CredentialStore::SetInstance(std::move(fake));
        EXPECT_EQ(&CredentialStore::Instance(), raw);
        EXPECT_TRUE(CredentialStore::Instance().Store("password", "pw"));
        EXPECT_TRUE(CredentialStore::Instance().Store("password", ""));
        EXPECT_EQ(raw->Lookup("password"), std::nullopt) << "an empty secret forgets the old one";
    }
    cueplay::testing::TestWorld next;
    EXPECT_EQ(dynamic_cast<FakeCredentialStore*>(&CredentialStore::Instance()), nullptr);
}

// The real Secret Service: a private session bus with gnome-keyring, in a throw-away HOME. The
// outer test starts this same binary inside dbus-run-session, where the inner test does the work.
TEST(SecretServiceLiveTest, StoresLooksUpAndForgetsThroughGnomeKeyring) {
    if (!std::getenv("CUEPLAY_LIVE_KEYRING")) {
        if (::access("/usr/bin/dbus-run-session", X_OK) != 0 ||
            ::access("/usr/bin/gnome-keyring-daemon", X_OK) != 0)
            GTEST_SKIP() << "dbus-run-session or gnome-keyring-daemon is not installed";
        std::string home = (fs::temp_directory_path() / "cueplay-keyring-XXXXXX").string();
        ASSERT_NE(::mkdtemp(home.data()), nullptr);
        std::string self = fs::read_symlink("/proc/self/exe").string();
        // The test asks for the Secret Service only once the unlocked daemon owns its bus name;
        // asking earlier would have the bus start a second, locked daemon.
        std::string script =
            "printf keyring-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
            "for i in $(seq 100); do dbus-send --session --print-reply --dest=org.freedesktop.DBus "
            "/org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets "
            "2>/dev/null "
            "| grep -q 'boolean true' && break; sleep 0.1; done; exec '" +
            self + "' --gtest_filter=SecretServiceLiveTest.*";
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setpgid(0, 0);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
            ::unsetenv("XDG_RUNTIME_DIR");
            // No display: a keyring that wanted to ask for a password fails at once instead of
            // waiting for a prompt nobody will answer.
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            ::setenv("CUEPLAY_LIVE_KEYRING", "1", 1);
            ::execl("/usr/bin/dbus-run-session", "dbus-run-session", "--", "sh", "-c", script.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        bool finished = false;
        for (int i = 0; i < 600 && !finished; ++i) {
            finished = ::waitpid(child, &status, WNOHANG) == child;
            if (!finished)
                ::usleep(50000);
        }
        if (!finished) {
            ::kill(-child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(finished) << "the live keyring run did not finish within 30 s";
        EXPECT_TRUE(finished && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the live keyring run failed";
        EXPECT_FALSE(AnyFileContains(home, "s3cret-Passw0rd")) << "the secret is in a file in the clear";
        fs::remove_all(home);
        return;
    }
    cueplay::testing::TestWorld tw;
    SecretServiceStore store;
    ASSERT_TRUE(store.IsAvailable());
    EXPECT_EQ(store.Lookup("password"), std::nullopt);
    ASSERT_TRUE(store.Store("password", "s3cret-Passw0rd"));
    ASSERT_TRUE(store.Store("other", "unrelated"));
    EXPECT_EQ(SecretServiceStore().Lookup("password"), "s3cret-Passw0rd");
    ASSERT_TRUE(store.Store("password", "replaced"));
    EXPECT_EQ(store.Lookup("password"), "replaced");
    ASSERT_TRUE(store.Store("password", ""));
    EXPECT_EQ(store.Lookup("password"), std::nullopt);
    EXPECT_EQ(store.Lookup("other"), "unrelated");
    EXPECT_EQ(tw.Logs().Count(engine::LogLevel::Warning), 0);
}

}  // namespace
}  // namespace cueplay::storage
