#pragma once

#include <string>
#include <string_view>

namespace cueplay::codec {

// Percent-encoding (RFC 3986 section 2.1) over bytes: a UTF-8 text is encoded byte by byte.
class PercentEncoding {
  public:
    // Every byte except the unreserved set (A-Z a-z 0-9 '-' '.' '_' '~') becomes '%' and two
    // uppercase hexadecimal digits.
    static std::string Encode(std::string_view bytes);

    // '%' followed by two hexadecimal digits (either case) becomes that byte; everything else is
    // kept as it is, '+' and malformed '%' sequences included. Never fails.
    static std::string Decode(std::string_view text);
};

}  // namespace cueplay::codec
