/*
 * Serves a folder's files as assets by looking each name up in the scan made at construction.
 * Contains, LoadText and Describe share that lookup, where an empty path means not found.
 */
#include "content/schema/FolderContentSource.h"

#include <fstream>
#include <sstream>

namespace cueplay::XMLSchema {

FolderContentSource::FolderContentSource(std::filesystem::path folder)
    : _files(bundle::AssetFolder::Scan(folder)) {}

bool FolderContentSource::Contains(const std::string& asset) const {
    return !_files.Find(asset).empty();
}

std::optional<std::string> FolderContentSource::LoadText(const std::string& asset) {
    std::filesystem::path relative = _files.Find(asset);
    if (relative.empty())
        return std::nullopt;
    // Binary mode keeps the bytes as stored, with no line-ending conversion.
    std::ifstream in(_files.Folder() / relative, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // A failure partway gives none rather than a shortened text.
    if (in.bad())
        return std::nullopt;
    return text.str();
}

std::string FolderContentSource::Describe(const std::string& asset) const {
    if (asset.empty())
        return _files.Folder().string();
    std::filesystem::path relative = _files.Find(asset);
    // An asset that was not found is still named under the folder, so messages about missing files
    // show a path.
    return (_files.Folder() / (relative.empty() ? std::filesystem::path(asset) : relative)).string();
}

std::vector<LintProblem> FolderContentSource::SourceProblems() const {
    std::vector<LintProblem> problems;
    for (const std::string& problem : _files.Problems())
        problems.push_back({LintProblem::Severity::Error, "", 0, problem});
    return problems;
}

}  // namespace cueplay::XMLSchema
