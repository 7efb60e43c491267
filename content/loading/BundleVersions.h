#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cueplay::loading {

// The device's record "moduleBundles/versions.txt": for each downloaded bundle, the catalogue
// version it was downloaded at. Its text is a JSON object of bundle names to integers, written
// compactly in the order the bundles were first recorded.
class BundleVersions {
  public:
    // None when the text is not such an object (anything but an object, a value that is not a
    // 32-bit integer, malformed JSON).
    static std::optional<BundleVersions> Parse(std::string_view text);
    std::string Serialize() const;

    std::optional<int32_t> Find(std::string_view bundleName) const;
    // A bundle already recorded keeps its place.
    void Set(const std::string& bundleName, int32_t version);
    bool Remove(std::string_view bundleName);
    size_t Size() const { return _entries.size(); }

  private:
    std::vector<std::pair<std::string, int32_t>> _entries;
};

}  // namespace cueplay::loading
