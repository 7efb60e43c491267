#include "content/loading/NameMatch.h"

#include <string>

namespace cueplay::loading {
namespace {

// Decodes the code point at `i` and moves past it; an ill-formed byte stands for itself.
char32_t Next(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length <= 1 || i + length > s.size()) {
        ++i;
        return c < 0x80 ? c : 0xDC00 + c;  // a lone byte never equals a decoded letter
    }
    char32_t cp = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xDC00 + c;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

char32_t Fold(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // Latin-1 capitals
        return c + 32;
    if (c == 0x178)  // Y with diaeresis, whose small form is in Latin-1
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: capital and small letters alternate
        bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return oddPairs ? (c % 2 == 1 ? c + 1 : c) : (c % 2 == 0 ? c + 1 : c);
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)  // Greek
        return c + 32;
    if (c >= 0x410 && c <= 0x42F)  // Cyrillic
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    return c;
}

}  // namespace

bool NameMatch::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (Fold(Next(a, i)) != Fold(Next(b, j)))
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
