#pragma once

#include <optional>
#include <string>

namespace cueplay::XMLSchema {

// Where lint finds a module's assets by name: a content bundle or a folder holding the same files.
class IContentSource {
  public:
    virtual ~IContentSource() = default;
    virtual bool Contains(const std::string& asset) const = 0;
    // None when the asset is absent or cannot be read.
    virtual std::optional<std::string> LoadText(const std::string& asset) = 0;
    // How messages name an asset of this source ("lesson/steps.xml", "pump.bundle:steps.xml").
    virtual std::string Describe(const std::string& asset) const = 0;
};

}  // namespace cueplay::XMLSchema
