#pragma once

#include <string>
#include <string_view>

namespace cueplay::bundle {

// Bundle and asset names become file names on learners' devices (Windows among them), so both
// must be plain file names: no folder separators, no "." or "..", no control characters, none of
// the characters Windows forbids, no trailing dot or space, at most 255 bytes.
class BundleNames {
  public:
    static bool IsPlainFileName(std::string_view name);
    // Why a name is refused, for messages; empty for a good name.
    static std::string Problem(std::string_view name);

    // The manifest's own entry; no asset may take this name.
    static constexpr const char* MANIFEST = "bundle.json";
    static constexpr int FORMAT_VERSION = 1;
};

}  // namespace cueplay::bundle
