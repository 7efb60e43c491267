#include "content/loading/ContentAddress.h"

#include <cctype>

#include "platform/codec/PercentEncoding.h"

namespace cueplay::loading {
namespace {

constexpr std::string_view SCHEME = "file://";

// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

bool ContentAddress::IsLocal(std::string_view url) {
    return StartsWithIgnoreCase(url, SCHEME);
}

std::filesystem::path ContentAddress::LocalPath(std::string_view url, std::string& error) {
    if (!IsLocal(url)) {
        error = "not a file:// address";
        return {};
    }
    std::string_view rest = url.substr(SCHEME.size());
    size_t slash = rest.find('/');
    std::string_view host = rest.substr(0, slash);
    // The length test keeps out longer hosts that merely begin with "localhost".
    if (!host.empty() && !(host.size() == 9 && StartsWithIgnoreCase(host, "localhost"))) {
        error = "a file:// address must name a folder on this machine, not on '" + std::string(host) + "'";
        return {};
    }
    if (slash == std::string_view::npos) {
        error = "a file:// address must name an absolute path";
        return {};
    }
    std::string_view path = rest.substr(slash);
    // A query or fragment is not part of a file name.
    path = path.substr(0, path.find_first_of("?#"));
    // Decoding comes after the cut, so an encoded "%3F" stays in the file name as a question mark.
    std::string decoded = codec::PercentEncoding::Decode(path);
    if (decoded.find('\0') != std::string::npos) {
        error = "a file:// address may not contain a NUL byte";
        return {};
    }
    return std::filesystem::path(decoded);
}

std::string ContentAddress::Segment(std::string_view name) {
    return codec::PercentEncoding::Encode(name);
}

}  // namespace cueplay::loading
