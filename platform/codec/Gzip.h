#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace cueplay::codec {

// gzip (RFC 1952) over zlib's deflate. Bytes are carried in std::string.
class Gzip {
  public:
    // Decompressed data larger than this is refused: a few kilobytes of hostile input can otherwise
    // inflate to gigabytes.
    static constexpr size_t DEFAULT_MAX_OUTPUT = 64u * 1024u * 1024u;

    // One gzip member. `level` is zlib's 0..9 (or -1 for its default).
    static std::string Compress(std::string_view data, int level = 9);

    // Accepts one member or several concatenated ones (as gunzip does). Anything else — a zlib or
    // raw stream, a truncated member, a bad checksum, bytes after the last member — fails with a
    // message in `error`.
    static std::optional<std::string> Decompress(std::string_view data, std::string* error = nullptr,
                                                 size_t maxOutput = DEFAULT_MAX_OUTPUT);
};

}  // namespace cueplay::codec
