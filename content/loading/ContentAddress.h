#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace cueplay::loading {

// Addresses below the content host. The host is an http:// or https:// site, or a file:// folder on
// this machine (for development and tests), and everything fetched from it goes through here.
class ContentAddress {
  public:
    // A "file://" address (the scheme in any letter case).
    static bool IsLocal(std::string_view url);
    // The file a "file://" address names: "file:///srv/content/x" or "file://localhost/srv/content/x"
    // is /srv/content/x, percent-escapes decoded. Empty, with `error` set, for an address on another
    // machine or one that does not name an absolute path.
    static std::filesystem::path LocalPath(std::string_view url, std::string& error);

    // A name as one path segment of an address: everything but the unreserved characters escaped,
    // so a "/", "?", "#" or "%" in a name can neither leave its folder nor change the address.
    static std::string Segment(std::string_view name);
};

}  // namespace cueplay::loading
