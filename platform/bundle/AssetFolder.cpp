/*
 * Walks a module's folder once and maps each accepted file's bare name to its relative path,
 * collecting obstacles as text instead of stopping at the first. An entry is tested in a fixed
 * order, as hidden, link, folder, special file and then by name, and reaches the map only after
 * passing. Find and the accessors read the finished result without going back to the disk.
 */
#include "platform/bundle/AssetFolder.h"

#include "platform/bundle/BundleNames.h"

namespace cueplay::bundle {

namespace fs = std::filesystem;

AssetFolder AssetFolder::Scan(const fs::path& folder) {
    AssetFolder result;
    result._folder = folder;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        result._problems.push_back("'" + folder.string() + "' is not a folder");
        return result;
    }
    fs::recursive_directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        const fs::path relative = entry.path().lexically_relative(folder);
        if (name.starts_with(".")) {
            // Keeps the walk out of a hidden folder. is_directory follows links, so a hidden link
            // to a folder has to be told apart; the walk does not descend into links by itself.
            if (entry.is_directory(ec) && !entry.is_symlink(ec))
                it.disable_recursion_pending();
            continue;
        }
        // Asked before the folder and regular-file tests, which follow a link and would judge its
        // target.
        if (entry.is_symlink(ec)) {
            result._problems.push_back("'" + relative.string() +
                                       "' is a symbolic link; a bundle holds plain files only");
            continue;
        }
        if (entry.is_directory(ec))
            continue;
        if (!entry.is_regular_file(ec)) {
            result._problems.push_back("'" + relative.string() + "' is not a regular file");
            continue;
        }
        if (std::string why = BundleNames::Problem(name); !why.empty()) {
            result._problems.push_back("file '" + relative.string() + "' is refused: " + why);
            continue;
        }
        if (name == BundleNames::MANIFEST) {
            result._problems.push_back("'" + relative.string() + "' is reserved for the bundle's manifest");
            continue;
        }
        auto [known, fresh] = result._assets.emplace(name, relative);
        if (!fresh) {
            // The directory order is the file system's; name the two paths in a stable order.
            fs::path first = std::min(known->second, relative);
            fs::path second = std::max(known->second, relative);
            result._problems.push_back(
                "two files are named '" + name + "': '" + first.string() + "' and '" + second.string() +
                "'; the player finds assets by file name alone, so a bundle holds one");
        }
    }
    // A failed increment ends the walk early and leaves ec set. The map may then be incomplete,
    // and the added problem makes Ok false.
    if (ec)
        result._problems.push_back("cannot list '" + folder.string() + "': " + ec.message());
    return result;
}

fs::path AssetFolder::Find(const std::string& asset) const {
    auto it = _assets.find(asset);
    return it == _assets.end() ? fs::path() : it->second;
}

}  // namespace cueplay::bundle
