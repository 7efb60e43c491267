#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cueplay::codec {

// UTF-8 helpers. Text is carried as UTF-8 in std::string everywhere above the platform.
class Utf8 {
  public:
    // Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
    // On failure `error` names the byte offset.
    static bool IsValid(std::string_view bytes, std::string* error = nullptr);

    // Every ill-formed sequence becomes U+FFFD, as a lenient text reader shows it.
    static std::string Sanitize(std::string_view bytes);

    static void AppendCodePoint(std::string& out, char32_t codePoint);

    // How many code points the text holds (the bytes that start one; ill-formed bytes count alike).
    static size_t CountCodePoints(std::string_view bytes);

    // The length of the well-formed sequence that starts at byte `at` (1 to 4), its code point in
    // `codePoint`; 0 when the bytes there are ill-formed or cut short.
    static size_t DecodeAt(std::string_view bytes, size_t at, char32_t& codePoint);

    // Text from a file's bytes: a byte-order mark selects UTF-8, UTF-16 LE/BE or UTF-32 LE/BE (and
    // is dropped); without one the bytes are UTF-8. Ill-formed input is replaced, never refused.
    static std::string DecodeWithBom(std::string_view bytes);
};

}  // namespace cueplay::codec
