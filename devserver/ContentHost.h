#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace cueplay::devserver {

// The static side of the server: files below one folder, by URL path. Nothing outside the folder is
// reachable, neither by ".." nor through a symbolic link.
class ContentHost {
  public:
    enum class Lookup { Found, NotFound, Forbidden };

    // What a Range header asks for, against a file of `size` bytes.
    struct ByteRange {
        enum RangeKind { Whole, Part, Unsatisfiable };
        RangeKind Kind = Whole;
        std::uint64_t First = 0;
        std::uint64_t Last = 0;  // inclusive
    };

    bool SetRoot(const std::string& dir, std::string& error);
    bool HasRoot() const { return !_root.empty(); }
    const std::filesystem::path& Root() const { return _root; }

    // `urlPath` is already percent-decoded. A folder is answered with its index.html.
    Lookup Resolve(std::string_view urlPath, std::filesystem::path& file) const;

    static std::string MimeType(const std::filesystem::path& file);
    // A single "bytes=" range is honoured; several ranges, or a header that does not parse, get
    // the whole file (which HTTP allows).
    static ByteRange ParseRange(std::string_view header, std::uint64_t size);

  private:
    std::filesystem::path _root;  // canonical
};

}  // namespace cueplay::devserver
