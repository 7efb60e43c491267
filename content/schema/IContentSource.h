#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/schema/LintProblem.h"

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
    // What keeps the source from being read as a bundle would be (two files of one name), with no
    // asset of their own; none for a bundle.
    virtual std::vector<LintProblem> SourceProblems() const { return {}; }
};

}  // namespace cueplay::XMLSchema
