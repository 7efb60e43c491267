#pragma once

#include <string>
#include <string_view>

namespace cueplay::loading {

// Comparing module names the way an LMS course names its activities: letter case does not count.
// Case is folded as content tokens are upper-cased (codec::UnicodeCase): ASCII and the Latin,
// Greek, Cyrillic and Armenian letters; other characters compare as they are. The catalogue and the course
// initialisation both compare with it, so a module offered can always be started.
class NameMatch {
  public:
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    // Without the white space around it (names and paths from documents and files).
    static std::string Trim(std::string_view text);
};

}  // namespace cueplay::loading
