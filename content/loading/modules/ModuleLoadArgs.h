#pragma once

#include <string>

#include "content/loading/ModuleProfile.h"

namespace cueplay::loading {

// What the module loader's events report. Failures of fetching and opening are the content
// loader's to report; OnModuleFailed carries Success false and why the module could not be built.
struct ModuleLoadArgs {
    ModuleProfile Profile;
    bool Success = true;
    std::string Error;
};

}  // namespace cueplay::loading
