#pragma once

#include <filesystem>
#include <string>

namespace cueplay::storage {

// Where the application reads its shipped files and keeps what it writes. The read-only folder is
// found from the executable's own location, prefix/bin/cueplay reading prefix/share/cueplay, so an
// installation works under any prefix and can be moved; `--data` names another. The writable
// folder is $XDG_DATA_HOME/cueplay (~/.local/share/cueplay) unless `--state` names another.
// Overrides are process-wide, like the environment they stand in for; an empty path clears one.
class DataFolders {
  public:
    static std::filesystem::path ReadOnlyFolder();
    // Where a deployment puts its skins: skins/ in the read-only folder.
    static std::filesystem::path SkinsFolder();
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
