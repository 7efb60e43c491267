/*
 * Runs the Base64, gzip, percent-encoding, UTF-8 and letter-case functions on known inputs and
 * compares the exact output. The two decoders that can fail, Base64 and gzip, give an empty result
 * and put a reason into an optional string. Percent-decoding, Sanitize and ToUpper accept
 * malformed input instead and keep or replace the bad bytes. Round trips over large or complete
 * ranges back up the hand-picked cases.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"
#include "platform/codec/PercentEncoding.h"
#include "platform/codec/UnicodeCase.h"
#include "platform/codec/Utf8.h"

using namespace cueplay::codec;

namespace {

// Takes the bytes as numbers so that zeros among them are kept. Converting a plain literal to
// std::string would stop at the first zero.
std::string Bytes(std::initializer_list<unsigned char> list) {
    return std::string(list.begin(), list.end());
}

// `printf 'hello, world\n' | gzip -n -9`
const std::string GZIP_HELLO = Bytes({0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x03, 0xcb,
                                      0x48, 0xcd, 0xc9, 0xc9, 0xd7, 0x51, 0x28, 0xcf, 0x2f, 0xca, 0x49,
                                      0xe1, 0x02, 0x00, 0x53, 0x74, 0x24, 0xf4, 0x0d, 0x00, 0x00, 0x00});

TEST(Base64Test, Rfc4648VectorsBothWays) {
    const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                           {"f", "Zg=="},
                                                           {"fo", "Zm8="},
                                                           {"foo", "Zm9v"},
                                                           {"foob", "Zm9vYg=="},
                                                           {"fooba", "Zm9vYmE="},
                                                           {"foobar", "Zm9vYmFy"}};
    for (auto [plain, encoded] : vectors) {
        EXPECT_EQ(Base64::Encode(plain), encoded);
        auto decoded = Base64::Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, plain);
    }
    // All 256 byte values: 85 groups of three and one byte left over, so the padded ending is
    // covered as well.
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(*Base64::Decode(Base64::Encode(all)), all);
    // The bits of fb ff split into 62, 63 and 60, which are '+', '/' and '8'. This reaches the two
    // symbols that differ in the URL alphabet.
    EXPECT_EQ(Base64::Encode("\xfb\xff"), "+/8=");
    EXPECT_EQ(*Base64::Decode("Zm9v\r\nYmFy"), "foobar");
}

TEST(Base64Test, RejectsWhatIsNotBase64WithAReason) {
    // These cover a foreign character, missing or excess padding, data after the padding, and '-'
    // from the URL alphabet.
    const char* bad[] = {"Zm9v!", "Zm9", "Z===", "Zg==Zg==", "Zg=a", "Zm-v", "====", "Zm9vYg="};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(Base64::Decode(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    std::string error;
    Base64::Decode("ab!d", &error);
    // Positions count from zero, so '!' after "ab" is at 2.
    EXPECT_EQ(error, "invalid Base64 character '!' at position 2");
}

TEST(GzipTest, ReadsWhatGzipWroteAndRoundTrips) {
    auto plain = Gzip::Decompress(GZIP_HELLO);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, "hello, world\n");

    // The numbers run 0, 919, 838 and so on and repeat after 1000 steps, giving about 389 kB that
    // can be compressed. The largest product, 99999 * 7919, still fits in an int.
    std::string big;
    for (int i = 0; i < 100000; ++i)
        big += std::to_string(i * 7919 % 1000) + ",";
    // Level 0 stores without compressing, so the stored form is read back too.
    for (int level : {0, 1, 6, 9}) {
        std::string packed = Gzip::Compress(big, level);
        // The cast is needed because plain char may be signed, and 0x8b would then compare as a
        // negative number.
        EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x1f);
        EXPECT_EQ(static_cast<unsigned char>(packed[1]), 0x8b);
        EXPECT_EQ(*Gzip::Decompress(packed), big);
    }
    EXPECT_EQ(*Gzip::Decompress(Gzip::Compress("")), "");
    // Concatenated members read as one text, as gunzip reads them.
    EXPECT_EQ(*Gzip::Decompress(Gzip::Compress("ab") + Gzip::Compress("cd")), "abcd");
}

TEST(GzipTest, RefusesDamagedOrForeignData) {
    // A gzip member ends in four checksum bytes and four length bytes. Cutting six leaves half of
    // the checksum, so the text is complete but cannot be verified.
    std::string truncated = GZIP_HELLO.substr(0, GZIP_HELLO.size() - 6);
    std::string badCrc = GZIP_HELLO;
    // The sixth byte from the end lies in the checksum, so the data still inflates and only the
    // final comparison fails.
    badCrc[badCrc.size() - 6] ^= 0x55;
    // The same compression in a zlib wrapper. It lacks the gzip signature and must be turned away
    // like plain text.
    const std::string zlibStream =
        Bytes({0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00, 0x06, 0x2c, 0x02, 0x15});
    const std::pair<std::string, std::string> cases[] = {
        {"", "not gzip"},         {"plain text", "not gzip"}, {zlibStream, "not gzip"},
        {truncated, "truncated"}, {badCrc, "gzip: "},         {GZIP_HELLO + "junk", "unexpected data"},
    };
    // Only a fragment of each reason is compared, which leaves the rest of the wording free to
    // change.
    for (const auto& [data, reason] : cases) {
        std::string error;
        EXPECT_FALSE(Gzip::Decompress(data, &error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

TEST(GzipTest, OutputLimitStopsADecompressionBomb) {
    // 10 MiB of zeros pack into less than 20000 bytes. Reading them back with a 1 MiB limit must
    // fail, while the default limit still lets all 10 MiB through.
    std::string zeros(10 * 1024 * 1024, '\0');
    std::string bomb = Gzip::Compress(zeros);
    EXPECT_LT(bomb.size(), 20000u);
    std::string error;
    EXPECT_FALSE(Gzip::Decompress(bomb, &error, 1024 * 1024));
    EXPECT_NE(error.find("exceeds"), std::string::npos);
    EXPECT_EQ(Gzip::Decompress(bomb)->size(), zeros.size());
}

TEST(PercentEncodingTest, EncodesAllButUnreservedAndDecodesLeniently) {
    EXPECT_EQ(PercentEncoding::Encode("AZaz09-._~"), "AZaz09-._~");
    EXPECT_EQ(PercentEncoding::Encode("a+b/c=d e&\xc3\xa9"), "a%2Bb%2Fc%3Dd%20e%26%C3%A9");
    // Encode writes upper-case hex digits, but Decode also takes lower-case ones, as in %2f.
    EXPECT_EQ(PercentEncoding::Decode("a%2Bb%2fc%3Dd%20e%26%C3%A9"), "a+b/c=d e&\xc3\xa9");
    // Malformed sequences and '+' pass through unchanged.
    EXPECT_EQ(PercentEncoding::Decode("100%"), "100%");
    EXPECT_EQ(PercentEncoding::Decode("%4"), "%4");
    EXPECT_EQ(PercentEncoding::Decode("%zz%4g+"), "%zz%4g+");
    // The first '%' is followed by "%4", which is not two hex digits, so it stays as it is.
    // Decoding resumes at the next character and finds %41, an 'A'.
    EXPECT_EQ(PercentEncoding::Decode("%%41"), "%A");
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(PercentEncoding::Decode(PercentEncoding::Encode(all)), all);
}

TEST(Utf8Test, ValidationFollowsRfc3629) {
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x98\x80", true},
        {"\xc0\xaf", false},          // overlong '/'
        {"\xe0\x80\xaf", false},      // overlong, three bytes
        {"\xed\xa0\x80", false},      // surrogate
        {"\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"\xc3", false},              // truncated
        {"\x80", false},              // lone continuation byte
        {"\xff", false},
    };
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(Utf8::IsValid(text), valid) << text;
    std::string error;
    Utf8::IsValid("ab\xff", &error);
    // The offset is counted in bytes from zero: 'a' and 'b' take 0 and 1.
    EXPECT_EQ(error, "invalid UTF-8 at byte 2");
    // The bad byte is replaced by U+FFFD, which is ef bf bd in UTF-8, and the text after it is
    // kept.
    EXPECT_EQ(Utf8::Sanitize("a\xffz"), "a\xef\xbf\xbdz");
}

TEST(Utf8Test, ByteOrderMarkSelectsTheEncoding) {
    // The literal is split because 'c', 'a' and 'f' are hex digits and would otherwise be read as
    // part of the \xbf escape.
    EXPECT_EQ(Utf8::DecodeWithBom("\xef\xbb\xbf"
                                  "caf\xc3\xa9"),
              "caf\xc3\xa9");
    // The last four bytes are the surrogate pair D83D DE00. It must be joined into U+1F600 and
    // written as one four-byte sequence, not as two three-byte ones.
    EXPECT_EQ(Utf8::DecodeWithBom(Bytes({0xff, 0xfe, 'h', 0, 0xe9, 0, 0x3d, 0xd8, 0x00, 0xde})),
              "h\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(Utf8::DecodeWithBom(Bytes({0xfe, 0xff, 0, 'h', 0, 0xe9})), "h\xc3\xa9");
    // The UTF-32 mark ff fe 00 00 begins with the UTF-16 mark ff fe, so the longer one has to be
    // tried first. Read as UTF-16, this text would gain zero characters.
    EXPECT_EQ(Utf8::DecodeWithBom(Bytes({0xff, 0xfe, 0, 0, 'h', 0, 0, 0})), "h");
    EXPECT_EQ(Utf8::DecodeWithBom(Bytes({0, 0, 0xfe, 0xff, 0, 0, 0, 'h'})), "h");
    // Without a mark the text comes back unchanged.
    EXPECT_EQ(Utf8::DecodeWithBom("no mark"), "no mark");
}

}  // namespace

TEST(UnicodeCaseTest, UpperCaseAcrossTheAlphabetsContentIsWrittenIn) {
    // Some small letters share a capital: final sigma gives the ordinary capital sigma, and
    // dotless i gives a plain I. Characters without case and bytes that are not UTF-8 stay as they
    // are while their neighbours are still converted.
    const std::pair<const char*, const char*> cases[] = {
        {"pump", "PUMP"},
        {"überprüfung der pumpe", "ÜBERPRÜFUNG DER PUMPE"},
        {"Österreich", "ÖSTERREICH"},
        {"straße", "STRAßE"},  // no one-letter capital
        {"łódź ţară şi ŝ", "ŁÓDŹ ŢARĂ ŞI Ŝ"},
        {"ș ț ǆ", "Ș Ț Ǆ"},
        {"ελλάδα ς", "ΕΛΛΆΔΑ Σ"},
        {"насос ёж ї", "НАСОС ЁЖ Ї"},
        {"հայերեն", "ՀԱՅԵՐԵՆ"},
        {"việt nam", "VIỆT NAM"},
        {"ｐｕｍｐ", "ＰＵＭＰ"},
        {"日本語 €5 ı", "日本語 €5 I"},
        {"bad \xC3 byte \xFF", "BAD \xC3 BYTE \xFF"},
    };
    for (auto [text, upper] : cases)
        EXPECT_EQ(UnicodeCase::ToUpper(text), upper) << text;
}

TEST(UnicodeCaseTest, SmallAndCapitalLettersPairUp) {
    // One-way mappings: dotted capital I, the title-case digraphs and capital sharp s.
    const std::set<char32_t> oneWay = {0x130, 0x1C5, 0x1C8, 0x1CB, 0x1F2, 0x1E9E};
    int pairs = 0;
    // The range takes in the first three planes, so cased letters beyond U+FFFF are checked too.
    for (char32_t c = 0; c < 0x30000; ++c) {
        char32_t lower = UnicodeCase::ToLower(c);
        // A character that is its own small form has no pair to check.
        if (lower == c || oneWay.count(c))
            continue;
        ++pairs;
        EXPECT_EQ(UnicodeCase::ToUpper(lower), c) << std::hex << static_cast<uint32_t>(c);
        EXPECT_TRUE(UnicodeCase::IsWordChar(c) && UnicodeCase::IsWordChar(lower))
            << std::hex << static_cast<uint32_t>(c);
    }
    EXPECT_GT(pairs, 500);  // the table is searched, not empty
}

TEST(UnicodeCaseTest, WordCharactersAreLettersMarksDigitsAndConnectors) {
    // Beyond the letters, the list holds a combining accent (U+0301), a connector (U+203F) and an
    // ideograph outside the first plane (U+20000).
    for (char32_t c : {U'a', U'Z', U'0', U'_',  U'é',  U'ß',  U'Ω',  U'ж',      U'ա',      U'ა',         U'א',
                       U'ب', U'क', U'ก', U'あ', U'ア', U'中', U'한', U'\u0301', U'\u203F', U'\U00020000'})
        EXPECT_TRUE(UnicodeCase::IsWordChar(c)) << std::hex << static_cast<uint32_t>(c);
    // The signs × and ÷ sit in the middle of the accented Latin letters, at U+00D7 and U+00F7, so
    // a plain range test would wrongly accept them.
    for (char32_t c :
         {U' ', U'-', U'.', U'€', U'×', U'÷', U'«', U'—', U'…', U'✓', U'\u00A0', U'\u3000', U'\U0001F600'})
        EXPECT_FALSE(UnicodeCase::IsWordChar(c)) << std::hex << static_cast<uint32_t>(c);
}
