/*
 * Converts between bytes and Base64 text by regrouping 24 bits as three bytes or four sextets.
 * Decoding looks each character up in a table built at compile time, where negative marks separate
 * padding, white space and foreign characters from the values 0..63. It gathers sextets until a
 * group of four is full, and the first error ends it with no partial result.
 */
#include "platform/codec/Base64.h"

#include <array>
#include <cstdint>

namespace cueplay::codec {
namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t INVALID = -1;
constexpr int8_t PAD = -2;
constexpr int8_t SPACE = -3;

// The table covers all 256 byte values, so a lookup needs no range check, but the index must be
// cast to unsigned char because plain char may be signed.
constexpr std::array<int8_t, 256> MakeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table)
        v = INVALID;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    table['='] = PAD;
    for (char c : {' ', '\t', '\r', '\n', '\f', '\v'})
        table[static_cast<unsigned char>(c)] = SPACE;
    return table;
}
constexpr auto TABLE = MakeTable();

// Bytes outside printable ASCII are spelled in hexadecimal, so 0xE9 reads "byte 0xE9" and the
// message stays plain text.
std::string Describe(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0x21 && u < 0x7f)
        return std::string("'") + c + "'";
    constexpr char HEX[] = "0123456789ABCDEF";
    return std::string("byte 0x") + HEX[u >> 4] + HEX[u & 15];
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    auto at = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        // "Man" gives 0x4D616E, whose sextets 19, 22, 5 and 46 become "TWFu".
        uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += ALPHABET[v >> 6 & 63];
        out += ALPHABET[v & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest == 1) {
        // The missing bytes count as zero bits: "M" gives the sextets 19 and 16, hence "TQ==".
        uint32_t v = at(i) << 16;
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = at(i) << 16 | at(i + 1) << 8;
        out += ALPHABET[v >> 18 & 63];
        out += ALPHABET[v >> 12 & 63];
        out += ALPHABET[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<std::string> Base64::Decode(std::string_view text, std::string* error) {
    auto fail = [&](std::string message) -> std::optional<std::string> {
        if (error)
            *error = std::move(message);
        return std::nullopt;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    uint32_t quantum = 0;
    int count = 0;    // sextets in the current quantum
    int padding = 0;  // '=' seen; only more padding and white space may follow
    for (size_t i = 0; i < text.size(); ++i) {
        int8_t v = TABLE[static_cast<unsigned char>(text[i])];
        if (v == SPACE)
            continue;
        if (v == INVALID)
            return fail("invalid Base64 character " + Describe(text[i]) + " at position " +
                        std::to_string(i));
        if (v == PAD) {
            // A byte needs at least two sextets, so "=" cannot come earlier. This also refuses
            // further padding after a finished group, where count is 0 again.
            if (count < 2)
                return fail("misplaced Base64 padding at position " + std::to_string(i));
            ++padding;
            ++count;
            if (count == 4) {
                // Two sextets hold 12 bits, of which the upper 8 are the byte: "TQ==" gives 1232,
                // and 1232 >> 4 is 77, "M". With one "=", 18 bits yield two bytes and the lowest 2
                // are dropped.
                if (padding == 2)
                    out += static_cast<char>(quantum >> 4);
                else
                    out += {static_cast<char>(quantum >> 10), static_cast<char>(quantum >> 2 & 0xff)};
                count = 0;
            }
            continue;
        }
        if (padding > 0)
            return fail("Base64 data after padding at position " + std::to_string(i));
        quantum = quantum << 6 | static_cast<uint32_t>(v);
        if (++count == 4) {
            out += {static_cast<char>(quantum >> 16 & 0xff), static_cast<char>(quantum >> 8 & 0xff),
                    static_cast<char>(quantum & 0xff)};
            count = 0;
            quantum = 0;
        }
    }
    // An unfinished group fails even when it has some padding, as "TQ=" does.
    if (count != 0)
        return fail("Base64 text length is not a multiple of 4");
    return out;
}

}  // namespace cueplay::codec
