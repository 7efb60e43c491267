#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cueplay::codec {

// Base64 (RFC 4648 section 4): the standard alphabet with '+' and '/', '=' padding, no line breaks.
class Base64 {
  public:
    static std::string Encode(std::string_view bytes);

    // Strict about the alphabet and the padding; ASCII white space between characters is skipped,
    // as line-wrapped Base64 is common. Fails with a message naming the offending character.
    static std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);
};

}  // namespace cueplay::codec
