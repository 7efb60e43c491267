#pragma once

#include "content/loading/ModuleProfile.h"

namespace cueplay::loading {

// What the module loader's events report. Failures of fetching and opening are the content
// loader's to report, so a raised event always carries Success true.
struct ModuleLoadArgs {
    ModuleProfile Profile;
    bool Success = true;
};

}  // namespace cueplay::loading
