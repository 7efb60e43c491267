#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace cueplay::bundle {

// Plain zip archives for packages that other systems read (an LMS's SCORM packages): written whole
// from a list of entries, or unpacked into a folder. Unlike a content bundle there is no manifest
// of ours. Entry names use "/" and must stay inside the archive's own tree.
class ZipArchive {
  public:
    struct Entry {
        std::string Name;            // "index.html", "fonts/a.ttf"
        std::filesystem::path File;  // the bytes come from this file ...
        std::string Bytes;           // ... or, when File is empty, from here
    };

    // Writes the entries to `output` (beside it first, then renamed onto it, so a failed write
    // leaves an older archive untouched). Text compresses; pictures, fonts and code are compressed
    // too, since an LMS serves the package from its own copy.
    static bool Write(const std::filesystem::path& output, const std::vector<Entry>& entries,
                      std::string& error);

    // Unpacks every file of `archive` below `folder` (made when missing). Refuses, before
    // writing anything, an archive with an entry that is absolute, climbs out with "..", is a link
    // or holds more than `maxBytes` in all.
    static bool Extract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                        std::string& error, unsigned long long maxBytes = 1ull << 30);

    // Whether a name is a relative "/"-path with no empty, "." or ".." part.
    static bool IsSafeEntryName(const std::string& name);
};

}  // namespace cueplay::bundle
