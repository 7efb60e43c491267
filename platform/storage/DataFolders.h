#pragma once

#include <filesystem>
#include <string>

namespace cueplay::storage {

// Where the application reads its shipped files and keeps what it writes. The read-only folder is
// the installed share/cueplay next to the executable unless `--data` names another; the writable
// folder is $XDG_DATA_HOME/cueplay (~/.local/share/cueplay) unless `--state` names another.
// Overrides are process-wide, like the environment they stand in for; an empty path clears one.
class DataFolders {
  public:
    static std::filesystem::path ReadOnlyFolder();
    static std::filesystem::path WritableFolder();
    // $XDG_CONFIG_HOME/cueplay (~/.config/cueplay): where preferences live.
    static std::filesystem::path ConfigFolder();

    static void SetReadOnlyFolder(const std::filesystem::path& folder);
    static void SetWritableFolder(const std::filesystem::path& folder);
    static void SetConfigFolder(const std::filesystem::path& folder);

    // The writable folder joined with a "/"-separated relative path. Absolute paths and ".."
    // components are refused (empty result), so a name that came from outside cannot reach
    // beyond the folder.
    static std::filesystem::path Writable(const std::string& relativePath);
    static bool IsSafeRelativePath(const std::string& relativePath);
};

}  // namespace cueplay::storage
