/*
 * Builds a catalogue from a folder of bundles and a modules file, and refuses to give one unless
 * the two agree. Build first has ParseModules read the lines, then opens every candidate file,
 * then checks lines against bundles in both directions. Problems within a stage are gathered so
 * that they can be mended in one go, but bad module lines end the work before the folder is read.
 * Data is filled only when no problem was found.
 */
#include "content/loading/CatalogBuilder.h"

#include <algorithm>
#include <map>
#include <memory>

#include "content/loading/ContentLoader.h"
#include "content/loading/NameMatch.h"
#include "core/ConfigFile.h"
#include "platform/bundle/Bundle.h"
#include "platform/storage/TextFile.h"

namespace cueplay::loading {

namespace fs = std::filesystem;

namespace {

void AddProblem(std::string& error, const std::string& problem) {
    error += (error.empty() ? "" : "\n") + problem;
}

// Compares the files themselves, so two spellings of one path match. If the comparison fails, for
// instance because neither file exists, the answer is false and nothing is skipped.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

}  // namespace

// Good lines are added even when others fail. The result is judged by `error` alone, so the caller
// must pass it in empty.
bool CatalogBuilder::ParseModules(std::string_view text, std::vector<ModuleLine>& lines, std::string& error) {
    std::vector<std::string> raw = core::ConfigFile::SplitLines(text);
    std::map<std::string, int> seen;
    for (size_t i = 0; i < raw.size(); ++i) {
        int number = static_cast<int>(i) + 1;
        std::string line = NameMatch::Trim(raw[i]);
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string> fields;
        // For "pump | Pump Basics" the bar is at 5: the first field is cut from 0 to 5 and trimmed
        // to "pump", and the next starts at 6. With no further bar the count is huge and substr
        // stops at the end of the line. A trailing bar adds an empty field.
        for (size_t start = 0;;) {
            size_t bar = line.find('|', start);
            fields.push_back(NameMatch::Trim(std::string_view(line).substr(start, bar - start)));
            if (bar == std::string::npos)
                break;
            start = bar + 1;
        }
        std::string where = std::to_string(number) + ": ";
        if (fields.size() < 2 || fields.size() > 4) {
            AddProblem(error, where +
                                  "expected 'bundle name | display name | type | region' (type and region "
                                  "may be left out), found " +
                                  std::to_string(fields.size()) + " field" + (fields.size() == 1 ? "" : "s"));
            continue;
        }
        // Pads a line of two or three fields with empty strings, so type and region can be read
        // below.
        fields.resize(4);
        if (std::string why = ContentLoader::BundleNameProblem(fields[0]); !why.empty()) {
            AddProblem(error, where + why);
            continue;
        }
        if (fields[1].empty()) {
            AddProblem(error, where + "the module '" + fields[0] + "' has no display name");
            continue;
        }
        // emplace leaves an existing entry alone, so a third listing is also reported against the
        // first line.
        if (auto [it, fresh] = seen.emplace(fields[0], number); !fresh) {
            AddProblem(error, where + "the bundle '" + fields[0] + "' is already listed on line " +
                                  std::to_string(it->second));
            continue;
        }
        lines.push_back({fields[0], fields[1], fields[2], fields[3], number});
    }
    return error.empty();
}

CatalogResult CatalogBuilder::Build(const fs::path& folder, const fs::path& modulesFile, int32_t version,
                                    const std::vector<fs::path>& ignore) {
    CatalogResult result;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        result.Error = "no such folder: " + folder.string();
        return result;
    }
    storage::ReadResult modules = storage::TextFile::ReadText(modulesFile);
    if (!modules.Ok()) {
        result.Error =
            "cannot read the modules file " + modulesFile.string() + ": " +
            (modules.Status == storage::ReadResult::Outcome::NotFound ? "no such file" : modules.Error);
        return result;
    }
    std::vector<ModuleLine> lines;
    std::string problems;
    if (!ParseModules(modules.Text, lines, problems)) {
        std::string prefixed;
        // Each problem starts with its line number, so "3: ..." becomes the file name followed by
        // ":3: ...".
        for (const std::string& line : core::ConfigFile::SplitLines(problems))
            AddProblem(prefixed, modulesFile.string() + ":" + line);
        result.Error = prefixed;
        return result;
    }

    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(ec) || name.starts_with(".") || name.ends_with(".part") ||
            SameFile(entry.path(), modulesFile) ||
            std::any_of(ignore.begin(), ignore.end(),
                        [&](const fs::path& p) { return SameFile(entry.path(), p); }))
            continue;
        files.push_back(entry.path());
    }
    if (ec) {
        result.Error = "cannot list " + folder.string() + ": " + ec.message();
        return result;
    }
    // Directory order is unspecified; sorting makes the problems come out in the same order on
    // each run.
    std::sort(files.begin(), files.end());

    std::map<std::string, fs::path> bundles;  // the bundle's own name -> its file
    for (const fs::path& file : files) {
        std::unique_ptr<bundle::Bundle> opened = bundle::Bundle::Open(file);
        if (!opened) {
            AddProblem(problems, file.string() + ": not a content bundle");
            continue;
        }
        if (opened->Name() != file.filename().string()) {
            AddProblem(problems,
                       file.string() + ": holds the bundle '" + opened->Name() +
                           "'; the player asks the host for a bundle by its name, so rename the file to '" +
                           opened->Name() + "'");
            continue;
        }
        // The name equals the file name here, and file names in a folder are unique, so no entry
        // is lost to a duplicate.
        bundles.emplace(opened->Name(), file);
    }
    // A file rejected above is not in the map, so a line naming it is reported here as well.
    for (const ModuleLine& line : lines) {
        if (!bundles.contains(line.BundleName))
            AddProblem(problems, modulesFile.string() + ":" + std::to_string(line.Line) + ": no bundle '" +
                                     line.BundleName + "' in " + folder.string());
    }
    for (const auto& [name, file] : bundles) {
        bool listed = std::any_of(lines.begin(), lines.end(), [&bundleName = name](const ModuleLine& l) {
            return l.BundleName == bundleName;
        });
        if (!listed)
            AddProblem(problems,
                       file.string() + ": the bundle '" + name + "' has no line in " + modulesFile.string());
    }
    if (!problems.empty()) {
        result.Error = problems;
        return result;
    }
    // The catalogue follows the modules file, not the sorted files. The entry starts with the
    // display name, while ModuleLine starts with the bundle name.
    for (const ModuleLine& line : lines)
        result.Data.Bundles.push_back(
            {line.DisplayName, line.BundleName, line.ModuleType, line.ModuleRegion});
    result.Data.BundleVersion = version;
    result.Ok = true;
    return result;
}

}  // namespace cueplay::loading
