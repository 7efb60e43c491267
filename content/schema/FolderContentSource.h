#pragma once

#include <filesystem>
#include <vector>

#include "content/schema/IContentSource.h"
#include "platform/bundle/AssetFolder.h"

namespace cueplay::XMLSchema {

// A module's assets as the files of one folder, found as a bundle made of it holds them: by file
// name, in whatever sub-folder they lie. Only names of the folder's own files are looked up, so a
// name from a lesson cannot reach outside it.
class FolderContentSource : public IContentSource {
  public:
    explicit FolderContentSource(std::filesystem::path folder);

    const bundle::AssetFolder& Files() const { return _files; }

    bool Contains(const std::string& asset) const override;
    std::optional<std::string> LoadText(const std::string& asset) override;
    std::string Describe(const std::string& asset) const override;
    std::vector<LintProblem> SourceProblems() const override;

  private:
    bundle::AssetFolder _files;
};

}  // namespace cueplay::XMLSchema
