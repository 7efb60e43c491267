/*
 * Checks, repairs, counts and converts text whose working form is UTF-8. Validation, repair and
 * single-character decoding share one strict sequence decoder that reports failure as length 0.
 * DecodeWithBom picks a converter from the leading byte-order mark; the UTF-16 and UTF-32
 * converters build their output through AppendCodePoint, putting U+FFFD where a unit cannot be
 * decoded. No state is kept between calls.
 */
#include "platform/codec/Utf8.h"

#include <cstdint>

namespace cueplay::codec {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Length of the well-formed sequence at `i`, or 0 when it is ill-formed; the code point in `cp`.
size_t SequenceAt(std::string_view s, size_t i, char32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    size_t len;
    char32_t min;
    // C0 and C1 are left out because they could start only overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // Must precede the loop, which reads len - 1 further bytes without a bounds check.
    if (i + len > s.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six low bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        cp = cp << 6 | (b & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below the three-byte
    // minimum, ED A0 80 to the surrogate D800, and F4 90 80 80 to 0x110000.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t k) -> char32_t {
        auto a = static_cast<unsigned char>(bytes[k]);
        auto b = static_cast<unsigned char>(bytes[k + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t u = unit(i);
        // The size test makes sure a whole second unit follows before it is read.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of 2
                // skips the low half.
                Utf8::AppendCodePoint(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate without its partner is replaced alone; the unit after it is still decoded on
        // its own.
        Utf8::AppendCodePoint(out, (u >= 0xD800 && u <= 0xDFFF) ? REPLACEMENT : u);
    }
    // An odd byte left at the end becomes one replacement character.
    if (i < bytes.size())
        Utf8::AppendCodePoint(out, REPLACEMENT);
    return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
    std::string out;
    size_t i = 0;
    for (; i + 3 < bytes.size(); i += 4) {
        char32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            // Bytes are taken most significant first, so little-endian input is read from index 3
            // down to 0.
            auto b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            cp = cp << 8 | b;
        }
        bool valid = cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        Utf8::AppendCodePoint(out, valid ? cp : REPLACEMENT);
    }
    if (i < bytes.size())
        Utf8::AppendCodePoint(out, REPLACEMENT);
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// The reported offset is where the bad sequence starts, not the byte that broke it: 61 E2 82 names
// byte 1. Empty input is valid.
bool Utf8::IsValid(std::string_view bytes, std::string* error) {
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = SequenceAt(bytes, i, cp);
        if (len == 0) {
            if (error)
                *error = "invalid UTF-8 at byte " + std::to_string(i);
            return false;
        }
        i += len;
    }
    return true;
}

std::string Utf8::Sanitize(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    char32_t cp;
    for (size_t i = 0; i < bytes.size();) {
        size_t len = SequenceAt(bytes, i, cp);
        if (len == 0) {
            AppendCodePoint(out, REPLACEMENT);
            // Advancing a single byte lets decoding resume at the next good character; a cut-short
            // E2 82 therefore yields two replacements.
            ++i;
        } else {
            out.append(bytes.substr(i, len));
            i += len;
        }
    }
    return out;
}

size_t Utf8::CountCodePoints(std::string_view bytes) {
    size_t n = 0;
    for (unsigned char c : bytes) {
        if ((c & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

// The code point is meaningful only when the result is nonzero, since a failed decode may leave a
// partial value in it.
size_t Utf8::DecodeAt(std::string_view bytes, size_t at, char32_t& codePoint) {
    return at < bytes.size() ? SequenceAt(bytes, at, codePoint) : 0;
}

// Does not check its argument, so callers must rule out surrogates and values above 0x10FFFF
// first, as the converters above do.
void Utf8::AppendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8::DecodeWithBom(std::string_view bytes) {
    // UTF-32 LE must be tested before UTF-16 LE: its mark begins with the UTF-16 LE mark.
    if (StartsWith(bytes, std::string_view("\xFF\xFE\x00\x00", 4)))
        return FromUtf32(bytes.substr(4), false);
    // The explicit length is needed because the mark contains zero bytes, where a plain literal
    // would end.
    if (StartsWith(bytes, std::string_view("\x00\x00\xFE\xFF", 4)))
        return FromUtf32(bytes.substr(4), true);
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return Sanitize(bytes.substr(3));
    if (StartsWith(bytes, "\xFF\xFE"))
        return FromUtf16(bytes.substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF"))
        return FromUtf16(bytes.substr(2), true);
    return Sanitize(bytes);
}

}  // namespace cueplay::codec
