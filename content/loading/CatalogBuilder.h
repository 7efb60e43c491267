#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "content/loading/BundlesData.h"

namespace cueplay::loading {

struct CatalogResult {
    bool Ok = false;
    std::string Error;  // every problem found, one a line
    BundlesData Data;
};

// Builds the content host's catalogue for the bundles in one folder (the folder the player fetches
// them from). Each bundle is opened and listed under its own name, which must also be its file name,
// since the player asks the host for the bundle by that name. Display names, types and regions come
// from a modules file, one module a line, in the order the catalogue offers them:
//
//     # bundle name | display name | module type | module region
//     pump | Pump Basics | Pump | EU
//     valve | Valve Care
//
// Type and region may be left out. Blank lines and lines starting with "#" are skipped.
class CatalogBuilder {
  public:
    struct ModuleLine {
        std::string BundleName, DisplayName, ModuleType, ModuleRegion;
        int Line = 0;
    };

    // Files of the folder that are not bundles: hidden ones, unfinished ".part" copies and those
    // in `ignore` (the modules file, the catalogue itself).
    static CatalogResult Build(const std::filesystem::path& folder, const std::filesystem::path& modulesFile,
                               int32_t version, const std::vector<std::filesystem::path>& ignore = {});

    // False with the problems in `error`, one a line, each starting with its line number and ": ".
    static bool ParseModules(std::string_view text, std::vector<ModuleLine>& lines, std::string& error);
};

}  // namespace cueplay::loading
