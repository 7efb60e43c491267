#pragma once

#include <optional>
#include <string>

#include "content/loading/ModuleProfile.h"

namespace cueplay::loading {

// What the content loader's events report: the outcome, why it failed, and the module it was for
// (none for the catalogue).
struct ContentLoadArgs {
    bool Success = false;
    std::string Error;
    std::optional<ModuleProfile> Profile;

    ContentLoadArgs(bool success, std::string error, ModuleProfile profile)
        : Success(success), Error(std::move(error)), Profile(std::move(profile)) {}
    ContentLoadArgs(bool success, std::string error) : Success(success), Error(std::move(error)) {}
    explicit ContentLoadArgs(bool success) : Success(success) {}
    ContentLoadArgs(bool success, ModuleProfile profile) : Success(success), Profile(std::move(profile)) {}
};

}  // namespace cueplay::loading
