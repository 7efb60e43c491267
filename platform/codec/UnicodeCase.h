#pragma once

#include <string>
#include <string_view>

namespace cueplay::codec {

// Letter case and word characters beyond ASCII, for the names and tokens that content authors
// write in their own languages. Case follows Unicode's simple (one-to-one) mappings for the Latin,
// Greek, Cyrillic and Armenian alphabets and the fullwidth Latin forms; a letter with no
// single-letter counterpart (ß) keeps its case. Word characters are what a regular expression's
// \w matches: letters, combining marks, decimal digits and connector punctuation ('_'), here for
// those scripts plus Georgian, Hebrew, Arabic, the Indic scripts, Thai, kana, Hangul and CJK
// ideographs.
class UnicodeCase {
  public:
    static char32_t ToUpper(char32_t c);
    static char32_t ToLower(char32_t c);
    // What two letters are compared by when letter case does not count.
    static char32_t Fold(char32_t c);
    static bool IsWordChar(char32_t c);

    // Every well-formed character upper-cased; ill-formed bytes are kept as they are.
    static std::string ToUpper(std::string_view utf8);
    // Is the character that starts at byte `at` a word character? Its length in `length` (1 for an
    // ill-formed byte, which is not a word character).
    static bool IsWordCharAt(std::string_view utf8, size_t at, size_t& length);
};

}  // namespace cueplay::codec
