#pragma once

#include <filesystem>
#include <string>

#include "skin/base/UITextures.h"

namespace cueplay::skin {

// Finds the skin a deployment ships: the bundle NAME.bundle in the skins folder of the read-only
// data folder. Whatever keeps it from being used whole — no such file, a file that is no bundle, a
// manifest error, a missing or broken picture — gives the built-in default look and one log line
// naming the skin and what is wrong.
class SkinLoader {
  public:
    static constexpr const char* DEFAULT_SKIN = "default";
    static constexpr const char* EXTENSION = ".bundle";

    static UITextures Load(const std::filesystem::path& skinsFolder, const std::string& name);
};

}  // namespace cueplay::skin
