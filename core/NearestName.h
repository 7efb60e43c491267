#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cueplay::core {

// The "did you mean" of the checking tools: of the names a reader knows, the one a misspelt name
// was most likely meant to be.
class NearestName {
  public:
    // The candidate closest to `name`, letter case ignored, counting a swap of two neighbouring
    // characters as one edit; none when even the closest one differs in more than about a third
    // of the name (at least one edit is always allowed), or when two are equally close.
    static std::optional<std::string> Find(std::string_view name, const std::vector<std::string>& candidates);
    // Edits between `a` and `b`, letter case ignored; '_' and '-' count as the same character.
    static size_t Distance(std::string_view a, std::string_view b);
    // Equal but for the letter case of ASCII letters.
    static bool EqualsIgnoringCase(std::string_view a, std::string_view b);
};

}  // namespace cueplay::core
