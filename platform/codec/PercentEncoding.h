#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    // An application/x-www-form-urlencoded body: name=value pairs joined with '&', both sides
    // percent-encoded as above (a space becomes %20, which every form parser accepts).
    static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);
};

}  // namespace cueplay::codec
