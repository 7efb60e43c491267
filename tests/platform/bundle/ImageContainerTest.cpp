/*
 * Checks the walk over a picture's container that runs ahead of the real decoder. Small builders
 * assemble PNG chunks and JPEG segments byte by byte, so that a test can declare sizes and lengths
 * that do not match the data. Inspect must either report format, size and length or give a reason
 * for refusing, and Decode must refuse the same bad bytes. Pictures written by real encoders then
 * go through Decode to show that the rules let ordinary files pass.
 */
#include "platform/bundle/ImageContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/bundle/ImageDecoder.h"
#include "tests/platform/bundle/BundleFixture.h"

namespace cueplay::bundle {
namespace {

using testing::PackedBundle;
using testing::Slurp;

// PNG stores numbers with the highest byte first: 3840 (0x0F00) becomes 00 00 0F 00.
std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// The same order in two bytes for JPEG, keeping the low 16 bits: 65471 becomes FF BF.
std::string Be16(uint32_t v) {
    return {static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A chunk as a PNG writes it, with the length it declares (its real one unless given). The CRC is
// left zero: the container walk does not read it, and the decoder never sees these files.
std::string Chunk(const std::string& type, const std::string& data, int64_t declared = -1) {
    return Be32(static_cast<uint32_t>(declared < 0 ? data.size() : static_cast<uint64_t>(declared))) + type +
           data + std::string(4, '\0');
}

// After the two sizes come bit depth 8, colour type 6 (RGBA) and three zero bytes. The explicit
// count of 5 keeps those zeros, which would otherwise end the string.
std::string Ihdr(uint32_t width, uint32_t height) {
    return Chunk("IHDR", Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5));
}

const std::string SIGNATURE("\x89PNG\r\n\x1a\n", 8);

// A JPEG length counts its own two bytes but not the marker, so a body of 65 bytes declares 67.
std::string Segment(unsigned char marker, const std::string& body) {
    return std::string{'\xFF', static_cast<char>(marker)} + Be16(static_cast<uint32_t>(body.size() + 2)) +
           body;
}

// Builds a progressive JPEG: start marker, a quantisation table (one id byte and 64 entries), the
// frame, the scans, and the end marker unless it is left off. The frame stores height before
// width.
std::string Jpeg(uint32_t width, uint32_t height, int scans, bool end = true) {
    std::string j = "\xFF\xD8";
    j += Segment(0xDB, std::string(65, '\x01'));
    j += Segment(0xC2, "\x08" + Be16(height) + Be16(width) + std::string("\x01\x01\x11\x00", 4));
    // Each scan's data contains FF 00, a stuffed data byte, and FF D0, a restart marker. Neither
    // ends the scan, so the walk has to step over both.
    for (int i = 0; i < scans; ++i)
        j += Segment(0xDA, std::string("\x01\x01\x00\x00\x3f\x00", 6)) +
             std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
    if (end)
        j += "\xFF\xD9";
    return j;
}

// Every way a picture's container can lie about itself, refused before a decoder sees it.
TEST(ImageContainerTest, RefusesPicturesThatAreCutShortMalformedOrTooLarge) {
    const std::string idat = Chunk("IDAT", "x");
    const std::string iend = Chunk("IEND", "");
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The size cases sit just past separate limits: 3841 x 2160 is one column more than the
    // accepted 3840 x 2160, while 8193 x 10 is only 81930 pixels and fails on the length of its
    // side.
    const std::vector<Case> cases = {
        {"neither PNG nor JPEG", "GIF89a", "not a PNG or JPEG image"},
        // The decoder read on past the data for ever: the picture never loaded and lint hung.
        {"a chunk whose length runs past the data",
         SIGNATURE + Ihdr(8, 8) + Chunk("tEXt", "Comment", 0x7fff0000) + idat + iend,
         "more than the file holds"},
        {"a chunk length beyond what PNG allows",
         SIGNATURE + Ihdr(8, 8) + Chunk("IDAT", "x", 0x80000000u) + iend, "more than the file holds"},
        {"no end chunk", SIGNATURE + Ihdr(8, 8) + idat, "cut short before its IEND"},
        {"no image data", SIGNATURE + Ihdr(8, 8) + iend, "no image data"},
        {"the header not first", SIGNATURE + idat + Ihdr(8, 8) + iend, "does not begin with its IHDR"},
        {"a second header", SIGNATURE + Ihdr(8, 8) + Ihdr(8, 8) + idat + iend, "a second IHDR"},
        {"a chunk type that is not letters", SIGNATURE + Ihdr(8, 8) + Chunk("ID@T", "x") + iend,
         "malformed chunk"},
        {"no width", SIGNATURE + Ihdr(0, 8) + idat + iend, "declares a size of 0 x 8"},
        {"a PNG past the pixel limit", SIGNATURE + Ihdr(3841, 2160) + idat + iend, "3841 x 2160 pixels"},
        {"a PNG past the side limit", SIGNATURE + Ihdr(8193, 10) + idat + iend, "8193 x 10 pixels"},
        {"a PNG of 16000 x 16000", SIGNATURE + Ihdr(16000, 16000) + idat + iend, "16000 x 16000 pixels"},
        // The decoder allocated 12 GB for this one before reading a pixel.
        {"a JPEG declaring 65471 x 63439", Jpeg(65471, 63439, 1), "65471 x 63439 pixels"},
        {"a JPEG of height 0 (defined later by a DNL marker)", Jpeg(640, 0, 1), "declares a size of 640 x 0"},
        {"a JPEG cut short", Jpeg(64, 64, 1, false), "cut short before its end-of-image"},
        {"a JPEG with too many scans", Jpeg(64, 64, ImageContainer::MAX_JPEG_SCANS + 1),
         "more than 100 scans"},
        {"a JPEG segment longer than the file", "\xFF\xD8" + Segment(0xE0, "JFIF").substr(0, 5),
         "runs past the end"},
        {"a JPEG without a frame", std::string("\xFF\xD8") + Segment(0xFE, "c") + "\xFF\xD9",
         "ends before its picture"},
        {"a JPEG scan before its frame", "\xFF\xD8" + Segment(0xDA, "\x01") + "\x00\xFF\xD9",
         "scan before its frame"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ImageContainer::Inspect(c.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // Emptied so that the later check proves Decode gives a reason itself.
        error.clear();
        EXPECT_EQ(ImageDecoder::Decode(c.bytes, "x", error), nullptr) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(ImageContainerTest, ReadsTheSizeAndEndOfWellFormedPictures) {
    struct Case {
        const char* what;
        std::string bytes;
        ImageContainer::Format format;
        uint32_t width, height;
        // Bytes up to and including the end marker, which is less than the input when something
        // trails it.
        size_t length;
    };
    const std::string png = SIGNATURE + Ihdr(3840, 2160) + Chunk("IDAT", "x") + Chunk("IEND", "");
    // Exactly the permitted number of scans; the refusal test uses one more.
    const std::string jpeg = Jpeg(1708, 960, ImageContainer::MAX_JPEG_SCANS);
    const std::vector<Case> cases = {
        {"a 4K PNG, at the limit", png, ImageContainer::Format::Png, 3840, 2160, png.size()},
        {"a PNG with bytes after its end", png + "trailing", ImageContainer::Format::Png, 3840, 2160,
         png.size()},
        {"a progressive JPEG of twice the design's size", jpeg, ImageContainer::Format::Jpeg, 1708, 960,
         jpeg.size()},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<ImageContainer::Facts> facts = ImageContainer::Inspect(c.bytes, error);
        ASSERT_TRUE(facts) << c.what << ": " << error;
        EXPECT_EQ(facts->format, c.format) << c.what;
        EXPECT_EQ(facts->width, c.width) << c.what;
        EXPECT_EQ(facts->height, c.height) << c.what;
        EXPECT_EQ(facts->length, c.length) << c.what;
    }
}

// Real pictures, as encoders write them, still decode; trailing bytes do not reach the decoder.
TEST_F(PackedBundle, PicturesFromRealEncodersPassTheContainerWalkAndDecode) {
    for (const char* name : {"map.png", "photo.jpg"}) {
        // Reads the pictures from the source folder and adds two bytes after the end of each.
        std::string bytes = Slurp(source / name) + "\r\n";
        std::string error;
        auto texture = ImageDecoder::Decode(bytes, name, error);
        ASSERT_NE(texture, nullptr) << name << ": " << error;
        EXPECT_GT(texture->Width(), 0) << name;
    }
}

}  // namespace
}  // namespace cueplay::bundle
