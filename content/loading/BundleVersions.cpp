/*
 * Turns the version record into JSON text and back, and looks up, sets and removes its entries.
 * The entries sit in a vector in the order they were first set, and every lookup is a linear
 * search by name. Parse fills the vector through Set, so a name can appear only once, and
 * Serialize writes it out in the same order.
 */
#include "content/loading/BundleVersions.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

namespace cueplay::loading {

std::optional<BundleVersions> BundleVersions::Parse(std::string_view text) {
    // With exceptions switched off, malformed text comes back as a discarded value. The ordered
    // type keeps the names in the order of the text.
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    BundleVersions versions;
    for (const auto& [name, value] : json.items()) {
        if (!value.is_number_integer())
            return std::nullopt;
        // The parser stores non-negative integers as unsigned. They are compared as such because
        // 18446744073709551615 read as int64_t would turn into -1 and pass the range check below.
        if (value.is_number_unsigned()) {
            if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
                return std::nullopt;
        } else {
            int64_t v = value.get<int64_t>();
            if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
                return std::nullopt;
        }
        versions.Set(name, static_cast<int32_t>(value.get<int64_t>()));
    }
    return versions;
}

std::string BundleVersions::Serialize() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& [name, version] : _entries)
        json[name] = version;
    // Names are the catalogue's, so replace rather than refuse a byte that is not UTF-8.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<int32_t> BundleVersions::Find(std::string_view bundleName) const {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [&](const auto& entry) { return entry.first == bundleName; });
    if (it == _entries.end())
        return std::nullopt;
    return it->second;
}

void BundleVersions::Set(const std::string& bundleName, int32_t version) {
    auto it = std::find_if(_entries.begin(), _entries.end(),
                           [&](const auto& entry) { return entry.first == bundleName; });
    if (it != _entries.end())
        it->second = version;
    else
        _entries.emplace_back(bundleName, version);
}

bool BundleVersions::Remove(std::string_view bundleName) {
    return std::erase_if(_entries, [&](const auto& entry) { return entry.first == bundleName; }) > 0;
}

}  // namespace cueplay::loading
