#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace cueplay::bundle {

// The files of a module's folder as a bundle holds them: each under its file name alone, wherever
// in the folder it lies, since the player looks every asset up by the last component of its path
// ("steps/valve.xml" is the asset "valve.xml"). Hidden files and folders (".git", ".DS_Store") are
// not part of the module. What cannot go into a bundle is a problem: two files of the same name,
// links, devices, names a device could not store, a file named like the manifest.
class AssetFolder {
  public:
    static AssetFolder Scan(const std::filesystem::path& folder);

    const std::filesystem::path& Folder() const { return _folder; }
    bool Ok() const { return _problems.empty(); }
    // Every reason the folder cannot be packed as it is, each naming the paths involved.
    const std::vector<std::string>& Problems() const { return _problems; }
    // Asset name -> its path relative to the folder, by name.
    const std::map<std::string, std::filesystem::path>& Assets() const { return _assets; }

    // The file of an asset, or an empty path when the folder has none of that name.
    std::filesystem::path Find(const std::string& asset) const;

  private:
    std::filesystem::path _folder;
    std::vector<std::string> _problems;
    std::map<std::string, std::filesystem::path> _assets;
};

}  // namespace cueplay::bundle
