#pragma once

#include <filesystem>
#include <string_view>

namespace cueplay::storage {

// The browser build's files live in memory and are gone with the page. Text files (the bundle
// versions, preferences) are also kept in the browser's storage for the page's site, and put back
// in place when the next page starts, so what the desktop keeps on disk a browser keeps too.
// Downloaded bundles are not kept: the browser's own cache serves them again.
class BrowserStorage {
  public:
    // Writes every kept text file back into the file system; the page's start calls it once.
    static void Restore();
    // Keeps a text file that was just written (called by TextFile in the browser build).
    static void Keep(const std::filesystem::path& path, std::string_view contents);
};

}  // namespace cueplay::storage
