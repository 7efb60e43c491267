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

// A capital and its small letter side by side, the capital on the even (or odd) code point.
char32_t FoldPair(char32_t c, bool capitalEven) {
    return (c % 2 == 0) == capitalEven ? c + 1 : c;
}

// Simple case folding for the scripts course names are written in: Latin (with the extended
// blocks Central European and Vietnamese names use), Greek (with its accented capitals and final
// sigma) and Cyrillic (with the letters of Ukrainian, Serbian, Kazakh and other languages).
char32_t Fold(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)  // Latin-1 capitals
        return c + 32;
    if (c == 0x178)  // Y with diaeresis, whose small form is in Latin-1
        return 0xFF;
    if (c >= 0x100 && c <= 0x17F) {  // Latin Extended-A: capital and small letters alternate
        bool oddPairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return FoldPair(c, !oddPairs);
    }
    // Latin Extended-B: the pairs of Vietnamese (O and U with horn), Romanian (S and T with comma
    // below) and the caron and macron letters of transcriptions.
    if ((c >= 0x1A0 && c <= 0x1A5) || (c >= 0x1DE && c <= 0x1EF) || (c >= 0x1F8 && c <= 0x21F) ||
        (c >= 0x222 && c <= 0x233))
        return FoldPair(c, true);
    if (c == 0x1AF || (c >= 0x1CD && c <= 0x1DC))
        return FoldPair(c, false);
    if ((c >= 0x1E00 && c <= 0x1E95) || (c >= 0x1EA0 && c <= 0x1EFF))  // Latin Extended Additional
        return FoldPair(c, true);
    if (c == 0x1E9E)  // capital sharp s
        return 0xDF;
    // Greek
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 32;
    if (c == 0x3C2)  // final sigma
        return 0x3C3;
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 37;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 63;
    // Cyrillic
    if (c >= 0x410 && c <= 0x42F)
        return c + 32;
    if (c >= 0x400 && c <= 0x40F)
        return c + 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return FoldPair(c, true);
    if (c == 0x4C0)
        return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE)
        return FoldPair(c, false);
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
