#include "content/loading/NameMatch.h"

#include <string>

#include "platform/codec/UnicodeCase.h"
#include "platform/codec/Utf8.h"

namespace cueplay::loading {
namespace {

// Decodes the character at `i` and moves past it; an ill-formed byte stands for itself, as a value
// no decoded letter has.
char32_t Next(std::string_view s, size_t& i) {
    char32_t c;
    size_t length = codec::Utf8::DecodeAt(s, i, c);
    if (length == 0)
        return 0xDC00 + static_cast<unsigned char>(s[i++]);
    i += length;
    return c;
}

}  // namespace

bool NameMatch::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (codec::UnicodeCase::Fold(Next(a, i)) != codec::UnicodeCase::Fold(Next(b, j)))
            return false;
    }
    return i == a.size() && j == b.size();
}

std::string NameMatch::Trim(std::string_view text) {
    constexpr std::string_view WHITESPACE = " \t\n\v\f\r";
    size_t first = text.find_first_not_of(WHITESPACE);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(WHITESPACE);
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace cueplay::loading
