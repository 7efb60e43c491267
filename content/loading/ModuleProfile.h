#pragma once

#include <optional>
#include <string>

namespace cueplay::loading {

// One module of the catalogue as the screens, the loaders and the application controller share it.
class ModuleProfile {
  public:
    std::string DisplayName;
    // The module's content bundle; the bundle's own name must be the same.
    std::string BundleName;
    // The variant for the content tokens; empty, never absent, when there is none.
    std::string ModuleType;
    std::string ModuleRegion;

    ModuleProfile() = default;
    ModuleProfile(std::string displayName, std::string bundleName,
                  std::optional<std::string> moduleType = std::nullopt,
                  std::optional<std::string> moduleRegion = std::nullopt)
        : DisplayName(std::move(displayName)),
          BundleName(std::move(bundleName)),
          ModuleType(moduleType.value_or(std::string())),
          ModuleRegion(moduleRegion.value_or(std::string())) {}

    bool operator==(const ModuleProfile&) const = default;
};

}  // namespace cueplay::loading
