#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/bundle/AssetFolder.h"

namespace cueplay::bundle {

struct PackResult {
    bool Ok = false;
    std::string Error;
    size_t AssetCount = 0;
    uintmax_t Bytes = 0;  // size of the written bundle
};

// Builds a bundle from the files of one folder, each stored under its file name alone (see
// AssetFolder). Everything is checked before anything is written: the name, every entry (plain
// files with plain names only, no two of the same name; no links or devices; nothing named like the
// manifest) and the output's place (not inside the folder). The archive is written beside the
// output and renamed onto it when complete, so a failed pack leaves an older bundle of the same
// name untouched.
class BundleWriter {
  public:
    // fraction in 0..1 while the archive is written.
    using Progress = std::function<void(double fraction)>;

    static PackResult Pack(const std::filesystem::path& folder, const std::filesystem::path& output,
                           const std::string& name, const Progress& progress = {});
    // The named assets of a scanned folder only.
    static PackResult Pack(const AssetFolder& folder, const std::vector<std::string>& assets,
                           const std::filesystem::path& output, const std::string& name,
                           const Progress& progress = {});
};

}  // namespace cueplay::bundle
