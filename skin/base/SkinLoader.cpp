/*
 * Turns a skin name into a ready UITextures, or into the built-in look when any step fails. The
 * name is checked, the bundle file found and opened, and its manifest read by SkinReader; the
 * first failure ends the load with one log line. Callers therefore receive a usable value in each
 * case and learn of a failure only from the log.
 */
#include "skin/base/SkinLoader.h"

#include <system_error>

#include "content/schema/BundleContentSource.h"
#include "platform/bundle/BundleNames.h"
#include "platform/engine/Log.h"
#include "skin/base/SkinReader.h"

namespace cueplay::skin {

namespace {

UITextures Fallback(const std::string& what, engine::LogLevel level = engine::LogLevel::Error) {
    engine::Log::Write(level, what + "; the default skin is shown instead");
    return UITextures{};
}

}  // namespace

UITextures SkinLoader::Load(const std::filesystem::path& skinsFolder, const std::string& name) {
    // The name comes from the command line or a deployer's settings and becomes a file name: a plain
    // name only, so it cannot reach outside the skins folder.
    if (std::string problem = bundle::BundleNames::Problem(name); !problem.empty())
        return Fallback("Skin '" + name + "' not used: the name " + problem);
    std::filesystem::path file = skinsFolder / (name + EXTENSION);
    // With an error code, a failed file query returns false instead of throwing, and so counts as
    // not found.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return Fallback("Skin '" + name + "' not found: no file " + file.string(), engine::LogLevel::Warning);
    auto source = XMLSchema::BundleContentSource::Open(file);
    if (!source)
        return Fallback("Skin '" + name + "' not used: " + file.string() + " is not a readable bundle");
    SkinReader::Result read = SkinReader::Read(*source);
    if (!read.Skin) {
        // A decoding read withholds the skin only after recording an error, so the list has a
        // first entry here.
        const XMLSchema::LintProblem& first = read.Problems.front();
        std::string where =
            source->Describe(first.Asset) + (first.Line > 0 ? ":" + std::to_string(first.Line) : "");
        // Only the first problem is spelled out: with three in the list, the line ends with "(and
        // 2 more; see cueplay lint)".
        std::string more = read.Problems.size() > 1 ? " (and " + std::to_string(read.Problems.size() - 1) +
                                                          " more; see cueplay lint)"
                                                    : "";
        return Fallback("Skin '" + name + "' not used: " + where + ": " + first.Message + more);
    }
    engine::Log::Info("Skin '" + name + "' loaded from " + file.string());
    return std::move(*read.Skin);
}

}  // namespace cueplay::skin
