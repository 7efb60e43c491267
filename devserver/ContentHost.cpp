/*
 * Maps URL paths to files below one root folder and interprets Range headers for them. SetRoot
 * stores the canonical root that Resolve later builds on and compares against, so until it has
 * succeeded each lookup ends in NotFound. Resolve filters the path segment by segment, then lets
 * the file system resolve links and checks the real location. MimeType and ParseRange are
 * stateless and serve the answer once a file is found.
 */
#include "devserver/ContentHost.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace cueplay::devserver {
namespace fs = std::filesystem;
namespace {

// Compares whole path components, not characters: for the root /srv/www, the path /srv/www2/a is
// outside although its text begins alike. The root itself counts as inside. Both paths must be
// canonical, or a link or ".." could hide the real location.
bool IsInside(const fs::path& root, const fs::path& candidate) {
    auto rootEnd = root.end();
    auto [rootIt, candidateIt] = std::mismatch(root.begin(), rootEnd, candidate.begin(), candidate.end());
    return rootIt == rootEnd;
}

// Succeeds only if the entire text is a decimal number that fits 64 bits. Signs, inner spaces,
// trailing characters and overflow all fail, which makes ParseRange fall back to the whole file.
bool ParseNumber(std::string_view text, std::uint64_t& out) {
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool ContentHost::SetRoot(const std::string& dir, std::string& error) {
    std::error_code ec;
    fs::path root = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = "the content folder '" + dir + "' does not exist or is not a folder";
        return false;
    }
    // Assigned only after both checks, so a failed call keeps the earlier root.
    _root = root;
    return true;
}

ContentHost::Lookup ContentHost::Resolve(std::string_view urlPath, fs::path& file) const {
    if (_root.empty())
        return Lookup::NotFound;
    fs::path candidate = _root;
    size_t start = 0;
    // The bound includes the size itself, so a path ending in a slash yields one last empty
    // segment, which is skipped; start then passes the size and the loop ends.
    while (start <= urlPath.size()) {
        size_t slash = urlPath.find('/', start);
        if (slash == std::string_view::npos)
            slash = urlPath.size();
        std::string_view segment = urlPath.substr(start, slash - start);
        start = slash + 1;
        // Skipping empty segments also drops the leading slash, so what is appended stays relative
        // to the root.
        if (segment.empty() || segment == ".")
            continue;
        if (segment == ".." || segment.find('\0') != std::string_view::npos)
            return Lookup::Forbidden;
        candidate /= std::string(segment);
    }
    std::error_code ec;
    // Canonical needs an existing path, so a missing file already ends here. It also follows
    // symbolic links, which is why the inside check has to come after it.
    fs::path real = fs::canonical(candidate, ec);
    if (ec)
        return Lookup::NotFound;
    if (!IsInside(_root, real))
        return Lookup::Forbidden;
    if (fs::is_directory(real, ec)) {
        // The index file may itself be a link, so it is resolved and checked against the root a
        // second time.
        real = fs::canonical(real / "index.html", ec);
        if (ec)
            return Lookup::NotFound;
        if (!IsInside(_root, real))
            return Lookup::Forbidden;
    }
    if (!fs::is_regular_file(real, ec))
        return Lookup::NotFound;
    file = real;
    return Lookup::Found;
}

std::string ContentHost::MimeType(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::vector<std::pair<std::string, std::string>> types = {
        {".mp4", "video/mp4"},
        {".m4v", "video/mp4"},
        {".webm", "video/webm"},
        {".xml", "application/xml"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".svg", "image/svg+xml"},
        {".zip", "application/zip"},
    };
    for (const auto& [suffix, type] : types) {
        if (ext == suffix)
            return type;
    }
    return "application/octet-stream";
}

// The result is Whole for a header that is not understood, Unsatisfiable for a well-formed range
// with no bytes to give, and otherwise Part with inclusive bounds inside the file.
ContentHost::ByteRange ContentHost::ParseRange(std::string_view header, std::uint64_t size) {
    ByteRange whole;
    whole.Last = size == 0 ? 0 : size - 1;
    header = Trim(header);
    if (header.size() < 6)
        return whole;
    std::string unit(header.substr(0, 6));
    std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return std::tolower(c); });
    if (unit != "bytes=")
        return whole;
    std::string_view spec = Trim(header.substr(6));
    if (spec.find(',') != std::string_view::npos)
        return whole;
    size_t dash = spec.find('-');
    if (dash == std::string_view::npos)
        return whole;
    std::string_view firstText = Trim(spec.substr(0, dash));
    std::string_view lastText = Trim(spec.substr(dash + 1));
    ByteRange range;
    range.Kind = ByteRange::Part;
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    if (firstText.empty()) {
        // The last N bytes.
        if (!ParseNumber(lastText, last))
            return whole;
        if (last == 0 || size == 0)
            return ByteRange{ByteRange::Unsatisfiable, 0, 0};
        // For 2000 bytes, "bytes=-500" gives 1500 to 1999. A suffix as long as the file or longer
        // starts at 0, which also keeps the subtraction from wrapping.
        range.First = last >= size ? 0 : size - last;
        range.Last = size - 1;
        return range;
    }
    if (!ParseNumber(firstText, first))
        return whole;
    if (lastText.empty()) {
        last = size == 0 ? 0 : size - 1;
    } else if (!ParseNumber(lastText, last) || last < first) {
        return whole;
    }
    // For an empty file even "bytes=0-" ends here. Past this test the size is at least 1, so size
    // - 1 below cannot wrap.
    if (first >= size)
        return ByteRange{ByteRange::Unsatisfiable, 0, 0};
    range.First = first;
    // An end beyond the file is clipped: "bytes=100-9999" of 2000 bytes becomes 100 to 1999.
    range.Last = std::min(last, size - 1);
    return range;
}

}  // namespace cueplay::devserver
