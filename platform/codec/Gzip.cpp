/*
 * Compresses a string to gzip in a single zlib call, and decompresses in fixed-size chunks so that
 * the output limit can be checked as data appears. Compression reports failure by exception, while
 * decompression returns no value and fills `error` when the caller passed one. Both keep the whole
 * input and output in memory.
 */
#include "platform/codec/Gzip.h"

#include <zlib.h>

#include <stdexcept>

namespace cueplay::codec {
namespace {

constexpr int GZIP_WINDOW_BITS = 15 + 16;  // 32 KiB window, gzip wrapper only
constexpr size_t CHUNK = 16 * 1024;

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

}  // namespace

std::string Gzip::Compress(std::string_view data, int level) {
    z_stream stream{};
    // A level that zlib does not accept, such as 12, ends in this exception.
    if (deflateInit2(&stream, level, Z_DEFLATED, GZIP_WINDOW_BITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip: cannot initialise the compressor");
    std::string out;
    // deflateBound covers the worst case, so one Z_FINISH call can complete the stream; anything
    // but Z_STREAM_END is treated as failure.
    out.resize(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&stream, Z_FINISH);
    size_t written = stream.total_out;
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        throw std::runtime_error("gzip: compression did not finish");
    out.resize(written);
    return out;
}

std::optional<std::string> Gzip::Decompress(std::string_view data, std::string* error, size_t maxOutput) {
    if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1f ||
        static_cast<unsigned char>(data[1]) != 0x8b) {
        SetError(error, "not gzip data (missing the gzip header)");
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit2(&stream, GZIP_WINDOW_BITS) != Z_OK) {
        SetError(error, "gzip: cannot initialise the decompressor");
        return std::nullopt;
    }
    std::string out;
    char buffer[CHUNK];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    // Stays empty on every exit from the loop except the one where a member ends exactly at the
    // end of the input.
    std::optional<std::string> result;
    for (;;) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = CHUNK;
        int rc = inflate(&stream, Z_NO_FLUSH);
        size_t produced = CHUNK - stream.avail_out;
        // Checked before appending, so `out` never grows past the limit. The sum runs over all
        // members together, and exactly maxOutput bytes are still accepted.
        if (out.size() + produced > maxOutput) {
            SetError(error, "gzip: decompressed data exceeds " + std::to_string(maxOutput) + " bytes");
            break;
        }
        out.append(buffer, produced);
        if (rc == Z_STREAM_END) {
            if (stream.avail_in == 0) {
                result = std::move(out);
                break;
            }
            // Another member follows, or trailing bytes that are not one.
            if (stream.avail_in < 2 || stream.next_in[0] != 0x1f || stream.next_in[1] != 0x8b) {
                SetError(error, "gzip: unexpected data after the end of the compressed stream");
                break;
            }
            // The reset keeps next_in and avail_in, so inflating resumes at the next member's
            // header and appends to the same output.
            inflateReset(&stream);
            continue;
        }
        // Z_BUF_ERROR means no progress was possible. With input used up and no stream end seen,
        // the member was cut short.
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            SetError(error, "gzip: compressed data is truncated");
            break;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            SetError(error, std::string("gzip: ") + (stream.msg ? stream.msg : "corrupt compressed data"));
            break;
        }
    }
    inflateEnd(&stream);
    return result;
}

}  // namespace cueplay::codec
