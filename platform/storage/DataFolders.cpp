#include "platform/storage/DataFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>

namespace cueplay::storage {
namespace {

namespace fs = std::filesystem;

struct Overrides {
    std::mutex mutex;
    fs::path readOnly;
    fs::path writable;
    fs::path config;
};

Overrides& State() {
    static Overrides overrides;
    return overrides;
}

fs::path Get(fs::path Overrides::*member) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.*member;
}

// A relative folder from the command line means relative to where the program was started,
// whatever the working folder is later. A read-only folder may also be an address (the web
// build, a config served over HTTP), which is kept exactly as given.
void Set(fs::path Overrides::*member, const fs::path& value) {
    std::error_code ec;
    bool isAddress = value.native().find("://") != std::string::npos;
    fs::path absolute = value.empty() || isAddress ? value : fs::absolute(value, ec);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.*member = ec ? value : absolute;
}

fs::path Home() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::temp_directory_path();
}

// An XDG base folder: the variable when it holds an absolute path (relative values are to be
// ignored), else the fallback under the home folder.
fs::path XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    if (value && *value == '/')
        return fs::path(value) / "cueplay";
    return Home() / fallback / "cueplay";
}

// The build states where the data folder lies from the executable's folder (bin/ to
// share/cueplay/ by default) and, for when the executable cannot be found, where the configured
// prefix put it.
#ifndef CUEPLAY_DATA_FROM_BIN
#define CUEPLAY_DATA_FROM_BIN "../share/cueplay"
#endif
#ifndef CUEPLAY_DATA_INSTALLED
#define CUEPLAY_DATA_INSTALLED "/usr/share/cueplay"
#endif

// The kernel's link names the executable file itself, symbolic links resolved, so a
// /usr/local/bin/cueplay linked to /opt/cueplay/bin/cueplay finds /opt/cueplay/share/cueplay.
fs::path ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

}  // namespace

fs::path DataFolders::ReadOnlyFolder() {
    fs::path chosen = Get(&Overrides::readOnly);
    if (!chosen.empty())
        return chosen;
    fs::path exeFolder = ExecutableFolder();
    if (exeFolder.empty())
        return fs::path(CUEPLAY_DATA_INSTALLED);
    fs::path fromBin(CUEPLAY_DATA_FROM_BIN);
    return fromBin.is_absolute() ? fromBin : (exeFolder / fromBin).lexically_normal();
}

fs::path DataFolders::SkinsFolder() {
    return ReadOnlyFolder() / "skins";
}

fs::path DataFolders::WritableFolder() {
    fs::path chosen = Get(&Overrides::writable);
    return chosen.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : chosen;
}

fs::path DataFolders::ConfigFolder() {
    fs::path chosen = Get(&Overrides::config);
    return chosen.empty() ? XdgFolder("XDG_CONFIG_HOME", ".config") : chosen;
}

void DataFolders::SetReadOnlyFolder(const fs::path& folder) {
    Set(&Overrides::readOnly, folder);
}
void DataFolders::SetWritableFolder(const fs::path& folder) {
    Set(&Overrides::writable, folder);
}
void DataFolders::SetConfigFolder(const fs::path& folder) {
    Set(&Overrides::config, folder);
}

bool DataFolders::IsSafeRelativePath(const std::string& relativePath) {
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.find('\0') != std::string::npos)
        return false;
    for (const auto& part : fs::path(relativePath)) {
        if (part == "..")
            return false;
    }
    return true;
}

fs::path DataFolders::Writable(const std::string& relativePath) {
    if (!IsSafeRelativePath(relativePath))
        return {};
    return WritableFolder() / relativePath;
}

}  // namespace cueplay::storage
