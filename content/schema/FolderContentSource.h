#pragma once

#include <filesystem>

#include "content/schema/IContentSource.h"

namespace cueplay::XMLSchema {

// A module's assets as plain files of one folder, as they go into a bundle. Only plain file names
// are looked up, so a name from a lesson cannot reach outside the folder.
class FolderContentSource : public IContentSource {
  public:
    explicit FolderContentSource(std::filesystem::path folder) : _folder(std::move(folder)) {}

    bool Contains(const std::string& asset) const override;
    std::optional<std::string> LoadText(const std::string& asset) override;
    std::string Describe(const std::string& asset) const override;

  private:
    std::filesystem::path _folder;
};

}  // namespace cueplay::XMLSchema
