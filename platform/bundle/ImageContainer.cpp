/*
 * Walks a PNG chunk by chunk or a JPEG segment by segment, without decompressing anything, to find
 * the picture's size and where it ends. Inspect picks the walker from the leading bytes; both
 * walkers pass the declared size through CheckSize as soon as they read it, and need image data
 * before they accept an end. The offset stays within the data because a declared length is
 * compared with the bytes left before it is added. Checksums are not verified.
 */
#include "platform/bundle/ImageContainer.h"

namespace cueplay::bundle {
namespace {

constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

uint32_t Be32(std::string_view b, size_t at) {
    // Goes through unsigned char, since a plain char may be signed and a byte such as 0xFF would
    // then widen to 0xFFFFFFFF. The caller makes sure that four bytes are there.
    auto u = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

uint32_t Be16(std::string_view b, size_t at) {
    auto u = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + k])); };
    return u(0) << 8 | u(1);
}

unsigned char Byte(std::string_view b, size_t at) {
    return static_cast<unsigned char>(b[at]);
}

bool IsChunkType(std::string_view type) {
    for (char c : type) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}

// Start-of-frame markers: every one but DHT (C4), JPG (C8) and DAC (CC).
bool IsStartOfFrame(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

}  // namespace

std::optional<ImageContainer::Facts> ImageContainer::Inspect(std::string_view bytes, std::string& error) {
    // substr clamps, so input shorter than the signature, even empty input, just compares unequal.
    if (bytes.substr(0, PNG_SIGNATURE.size()) == PNG_SIGNATURE)
        return InspectPng(bytes, error);
    if (bytes.size() >= 3 && Byte(bytes, 0) == 0xFF && Byte(bytes, 1) == 0xD8 && Byte(bytes, 2) == 0xFF)
        return InspectJpeg(bytes, error);
    error = "not a PNG or JPEG image";
    return std::nullopt;
}

bool ImageContainer::CheckSize(uint32_t width, uint32_t height, std::string& error) {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width == 0 || height == 0) {
        error = "the picture declares a size of " + size;
        return false;
    }
    // 8192 x 1012 is 8,290,304 pixels and passes; 8192 x 1013 is 8,298,496, over the limit of
    // 8,294,400, though both sides are allowed.
    if (width > MAX_SIDE || height > MAX_SIDE || static_cast<uint64_t>(width) * height > MAX_PIXELS) {
        error = "the picture declares " + size + " pixels, more than a picture may have (" +
                std::to_string(MAX_PIXELS) + " pixels, " + std::to_string(MAX_SIDE) + " on a side)";
        return false;
    }
    return true;
}

std::optional<ImageContainer::Facts> ImageContainer::InspectPng(std::string_view bytes, std::string& error) {
    Facts facts;
    facts.format = Format::Png;
    size_t at = PNG_SIGNATURE.size();
    bool header = false, data = false;
    while (true) {
        if (bytes.size() - at < 12) {
            error = "the PNG is cut short before its IEND chunk";
            return std::nullopt;
        }
        uint32_t length = Be32(bytes, at);
        std::string_view type = bytes.substr(at + 4, 4);
        if (!IsChunkType(type)) {
            error = "the PNG has a malformed chunk at byte " + std::to_string(at);
            return std::nullopt;
        }
        // The subtraction cannot wrap, because at least 12 bytes are known to be left: length,
        // type and checksum, four each. In a 100-byte file with a chunk at 33, 67 bytes remain, so
        // its body may have at most 55.
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12) {
            error = "the PNG chunk " + std::string(type) + " at byte " + std::to_string(at) + " declares " +
                    std::to_string(length) + " bytes, more than the file holds";
            return std::nullopt;
        }
        size_t body = at + 8;
        if (!header) {
            if (type != "IHDR" || length != 13) {
                error = "the PNG does not begin with its IHDR chunk";
                return std::nullopt;
            }
            header = true;
            facts.width = Be32(bytes, body);
            facts.height = Be32(bytes, body + 4);
            if (!CheckSize(facts.width, facts.height, error))
                return std::nullopt;
        } else if (type == "IHDR") {
            error = "the PNG has a second IHDR chunk";
            return std::nullopt;
        } else if (type == "IDAT") {
            data = true;
        } else if (type == "IEND") {
            if (!data) {
                error = "the PNG has no image data";
                return std::nullopt;
            }
            facts.length = at + 12 + length;
            return facts;
        }
        // The 13-byte IHDR at offset 8 leads to 8 + 12 + 13 = 33, where the next chunk starts.
        at += 12 + length;
    }
}

std::optional<ImageContainer::Facts> ImageContainer::InspectJpeg(std::string_view bytes, std::string& error) {
    Facts facts;
    facts.format = Format::Jpeg;
    bool frame = false;
    int scans = 0;
    size_t at = 2;  // past the start-of-image marker
    auto cutShort = [&] {
        error = "the JPEG is cut short before its end-of-image marker";
        return std::nullopt;
    };
    while (true) {
        if (at >= bytes.size())
            return cutShort();
        if (Byte(bytes, at) != 0xFF) {
            error = "the JPEG has no marker at byte " + std::to_string(at);
            return std::nullopt;
        }
        while (at < bytes.size() && Byte(bytes, at) == 0xFF)  // fill bytes
            ++at;
        if (at >= bytes.size())
            return cutShort();
        unsigned char marker = Byte(bytes, at++);
        if (marker == 0xD9) {
            if (!frame || scans == 0) {
                error = "the JPEG ends before its picture";
                return std::nullopt;
            }
            facts.length = at;
            return facts;
        }
        if (marker == 0x00 || marker == 0xD8) {
            error = "the JPEG has a misplaced marker at byte " + std::to_string(at - 1);
            return std::nullopt;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;  // markers without a segment
        if (bytes.size() - at < 2)
            return cutShort();
        // The length counts its own two bytes but not the marker, so 2 means an empty segment, and
        // adding it to the offset reaches whatever follows the segment.
        uint32_t length = Be16(bytes, at);
        if (length < 2 || length > bytes.size() - at) {
            error = "the JPEG segment at byte " + std::to_string(at - 2) + " runs past the end of the file";
            return std::nullopt;
        }
        size_t body = at + 2;
        if (IsStartOfFrame(marker)) {
            if (frame) {
                error = "the JPEG has a second frame header";
                return std::nullopt;
            }
            // Length 2, precision 1, height 2, width 2 and component count 1 make 8 bytes, so the
            // reads at body + 1 and body + 3 stay inside the segment.
            if (length < 8) {
                error = "the JPEG's frame header is too short";
                return std::nullopt;
            }
            frame = true;
            facts.height = Be16(bytes, body + 1);
            facts.width = Be16(bytes, body + 3);
            // A height of 0, which JPEG allows when a later marker supplies it, is refused here.
            if (!CheckSize(facts.width, facts.height, error))
                return std::nullopt;
        }
        at += length;
        if (marker != 0xDA)
            continue;
        if (!frame) {
            error = "the JPEG has a scan before its frame header";
            return std::nullopt;
        }
        // The hundredth scan is still accepted; the next one is refused.
        if (++scans > MAX_JPEG_SCANS) {
            error = "the JPEG has more than " + std::to_string(MAX_JPEG_SCANS) + " scans";
            return std::nullopt;
        }
        // Entropy-coded data runs to the next marker; a 0xFF in it is followed by a zero byte or,
        // for a restart marker, by D0 to D7.
        while (at + 1 < bytes.size()) {
            if (Byte(bytes, at) == 0xFF) {
                unsigned char next = Byte(bytes, at + 1);
                if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7) && next != 0xFF)
                    break;
                // After FF FF only one byte is skipped, since the second FF may begin a marker: in
                // FF FF D9 the next pass sees FF D9 and stops.
                at += next == 0xFF ? 1 : 2;
                continue;
            }
            ++at;
        }
        // The break above leaves the offset on a marker's 0xFF with its code behind it, for the
        // outer loop to read; fewer than two bytes left means the data ran out first.
        if (at + 1 >= bytes.size())
            return cutShort();
    }
}

}  // namespace cueplay::bundle
