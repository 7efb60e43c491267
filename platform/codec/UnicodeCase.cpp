/*
 * Maps single code points between capital and small letters, folds them for comparison and tells
 * word characters from the rest, using tables compiled into the program. Both case mappings answer
 * ASCII directly, then try a table of individual exceptions, then the shared list of runs; a code
 * point found nowhere is returned unchanged. Word characters are found by bisection in sorted
 * ranges. The functions on UTF-8 text decode one code point at a time through Utf8 and apply the
 * single-character functions to it.
 */
#include "platform/codec/UnicodeCase.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/codec/Utf8.h"

namespace cueplay::codec {
namespace {

// A run of capitals and how each reaches its small letter: by a fixed distance, or as alternating
// capital/small pairs whose capital sits on an even (EvenPairs) or odd (OddPairs) code point.
enum class Shape { Offset, EvenPairs, OddPairs };

// Both ends are inclusive. An Offset run spans capitals only, while a pair run spans capitals and
// small letters together and must begin with a capital and end with a small letter; otherwise
// ToLower could step outside the run.
struct CaseRun {
    char32_t first;
    char32_t last;
    Shape shape;
    int delta;  // Offset only: small = capital + delta
};

// Gaps are deliberate boundaries: 0xD7 is the multiplication sign, and 0x3A2 is unassigned, so
// 0x3C2 is not reached by adding 32. The runs are scanned from the start and must not claim the
// same letter twice, as the first match wins.
constexpr std::array CASE_RUNS = {
    CaseRun{0x41, 0x5A, Shape::Offset, 32},       CaseRun{0xC0, 0xD6, Shape::Offset, 32},
    CaseRun{0xD8, 0xDE, Shape::Offset, 32},       CaseRun{0x100, 0x12F, Shape::EvenPairs, 0},
    CaseRun{0x132, 0x137, Shape::EvenPairs, 0},   CaseRun{0x139, 0x148, Shape::OddPairs, 0},
    CaseRun{0x14A, 0x177, Shape::EvenPairs, 0},   CaseRun{0x179, 0x17E, Shape::OddPairs, 0},
    CaseRun{0x1A0, 0x1A5, Shape::EvenPairs, 0},   CaseRun{0x1AF, 0x1B0, Shape::OddPairs, 0},
    CaseRun{0x1CD, 0x1DC, Shape::OddPairs, 0},    CaseRun{0x1DE, 0x1EF, Shape::EvenPairs, 0},
    CaseRun{0x1F4, 0x1F5, Shape::EvenPairs, 0},   CaseRun{0x1F8, 0x21F, Shape::EvenPairs, 0},
    CaseRun{0x222, 0x233, Shape::EvenPairs, 0},   CaseRun{0x246, 0x24F, Shape::EvenPairs, 0},
    CaseRun{0x386, 0x386, Shape::Offset, 38},     CaseRun{0x388, 0x38A, Shape::Offset, 37},
    CaseRun{0x38C, 0x38C, Shape::Offset, 64},     CaseRun{0x38E, 0x38F, Shape::Offset, 63},
    CaseRun{0x391, 0x3A1, Shape::Offset, 32},     CaseRun{0x3A3, 0x3AB, Shape::Offset, 32},
    CaseRun{0x3D8, 0x3EF, Shape::EvenPairs, 0},   CaseRun{0x400, 0x40F, Shape::Offset, 80},
    CaseRun{0x410, 0x42F, Shape::Offset, 32},     CaseRun{0x460, 0x481, Shape::EvenPairs, 0},
    CaseRun{0x48A, 0x4BF, Shape::EvenPairs, 0},   CaseRun{0x4C1, 0x4CE, Shape::OddPairs, 0},
    CaseRun{0x4D0, 0x52F, Shape::EvenPairs, 0},   CaseRun{0x531, 0x556, Shape::Offset, 48},
    CaseRun{0x1E00, 0x1E95, Shape::EvenPairs, 0}, CaseRun{0x1EA0, 0x1EFF, Shape::EvenPairs, 0},
    CaseRun{0x1F08, 0x1F0F, Shape::Offset, -8},   CaseRun{0x1F18, 0x1F1D, Shape::Offset, -8},
    CaseRun{0x1F28, 0x1F2F, Shape::Offset, -8},   CaseRun{0x1F38, 0x1F3F, Shape::Offset, -8},
    CaseRun{0x1F48, 0x1F4D, Shape::Offset, -8},   CaseRun{0x1F59, 0x1F59, Shape::Offset, -8},
    CaseRun{0x1F5B, 0x1F5B, Shape::Offset, -8},   CaseRun{0x1F5D, 0x1F5D, Shape::Offset, -8},
    CaseRun{0x1F5F, 0x1F5F, Shape::Offset, -8},   CaseRun{0x1F68, 0x1F6F, Shape::Offset, -8},
    CaseRun{0x1FB8, 0x1FB9, Shape::Offset, -8},   CaseRun{0x1FD8, 0x1FD9, Shape::Offset, -8},
    CaseRun{0x1FE8, 0x1FE9, Shape::Offset, -8},   CaseRun{0xFF21, 0xFF3A, Shape::Offset, 32},
};

// Mappings that go one way only (dotted and dotless i, final sigma, the long s, the micro sign,
// capital sharp s) or come in threes (the digraphs with a title-case form).
struct OneWay {
    char32_t from;
    char32_t to;
};
// Mapping up and down again need not return the start: 0x3C2 goes to 0x3A3, whose small letter is
// 0x3C3. 0xFF and 0x4CF do have true partners, entered here and in LOWER_ONLY because no run holds
// them.
constexpr std::array UPPER_ONLY = {
    OneWay{0xB5, 0x39C},  OneWay{0xFF, 0x178},  OneWay{0x131, 0x49},  OneWay{0x17F, 0x53},
    OneWay{0x1C5, 0x1C4}, OneWay{0x1C6, 0x1C4}, OneWay{0x1C8, 0x1C7}, OneWay{0x1C9, 0x1C7},
    OneWay{0x1CB, 0x1CA}, OneWay{0x1CC, 0x1CA}, OneWay{0x1F2, 0x1F1}, OneWay{0x1F3, 0x1F1},
    OneWay{0x3C2, 0x3A3}, OneWay{0x4CF, 0x4C0},
};
// The title-case digraph 0x1C5 stands in both tables, going down to 0x1C6 and up to 0x1C4. 0x1E9E
// goes down to 0xDF, but 0xDF has no way up and stays as it is.
constexpr std::array LOWER_ONLY = {
    OneWay{0x130, 0x69},  OneWay{0x178, 0xFF},  OneWay{0x1C4, 0x1C6}, OneWay{0x1C5, 0x1C6},
    OneWay{0x1C7, 0x1C9}, OneWay{0x1C8, 0x1C9}, OneWay{0x1CA, 0x1CC}, OneWay{0x1CB, 0x1CC},
    OneWay{0x1F1, 0x1F3}, OneWay{0x1F2, 0x1F3}, OneWay{0x4C0, 0x4CF}, OneWay{0x1E9E, 0xDF},
};

// Both ends are inclusive, so a single character has first equal to last.
struct Range {
    char32_t first;
    char32_t last;
};

// Letters, marks, digits and connector punctuation, sorted and disjoint.
constexpr std::array WORD_RANGES = {
    Range{0x30, 0x39},     Range{0x41, 0x5A},       Range{0x5F, 0x5F},     Range{0x61, 0x7A},
    Range{0xAA, 0xAA},     Range{0xB5, 0xB5},       Range{0xBA, 0xBA},     Range{0xC0, 0xD6},
    Range{0xD8, 0xF6},     Range{0xF8, 0x2C1},      Range{0x2C6, 0x2D1},   Range{0x2E0, 0x2E4},
    Range{0x2EC, 0x2EC},   Range{0x2EE, 0x2EE},     Range{0x300, 0x374},   Range{0x376, 0x377},
    Range{0x37A, 0x37D},   Range{0x37F, 0x37F},     Range{0x386, 0x386},   Range{0x388, 0x38A},
    Range{0x38C, 0x38C},   Range{0x38E, 0x3A1},     Range{0x3A3, 0x3F5},   Range{0x3F7, 0x481},
    Range{0x483, 0x487},   Range{0x48A, 0x52F},     Range{0x531, 0x556},   Range{0x559, 0x559},
    Range{0x560, 0x588},   Range{0x591, 0x5BD},     Range{0x5BF, 0x5BF},   Range{0x5C1, 0x5C2},
    Range{0x5C4, 0x5C5},   Range{0x5C7, 0x5C7},     Range{0x5D0, 0x5EA},   Range{0x5EF, 0x5F2},
    Range{0x610, 0x61A},   Range{0x620, 0x669},     Range{0x66E, 0x6D3},   Range{0x6D5, 0x6DC},
    Range{0x6DF, 0x6E8},   Range{0x6EA, 0x6FC},     Range{0x6FF, 0x6FF},   Range{0x900, 0x963},
    Range{0x966, 0x96F},   Range{0x971, 0xDF3},     Range{0xE01, 0xE3A},   Range{0xE40, 0xE4E},
    Range{0xE50, 0xE59},   Range{0x10A0, 0x10C5},   Range{0x10C7, 0x10C7}, Range{0x10CD, 0x10CD},
    Range{0x10D0, 0x10FA}, Range{0x10FC, 0x11FF},   Range{0x1AB0, 0x1ABD}, Range{0x1C90, 0x1CBA},
    Range{0x1CBD, 0x1CBF}, Range{0x1D00, 0x1F15},   Range{0x1F18, 0x1F1D}, Range{0x1F20, 0x1F45},
    Range{0x1F48, 0x1F4D}, Range{0x1F50, 0x1F57},   Range{0x1F59, 0x1F59}, Range{0x1F5B, 0x1F5B},
    Range{0x1F5D, 0x1F5D}, Range{0x1F5F, 0x1F7D},   Range{0x1F80, 0x1FB4}, Range{0x1FB6, 0x1FBC},
    Range{0x1FBE, 0x1FBE}, Range{0x1FC2, 0x1FC4},   Range{0x1FC6, 0x1FCC}, Range{0x1FD0, 0x1FD3},
    Range{0x1FD6, 0x1FDB}, Range{0x1FE0, 0x1FEC},   Range{0x1FF2, 0x1FF4}, Range{0x1FF6, 0x1FFC},
    Range{0x203F, 0x2040}, Range{0x2054, 0x2054},   Range{0x2071, 0x2071}, Range{0x207F, 0x207F},
    Range{0x2090, 0x209C}, Range{0x20D0, 0x20DC},   Range{0x20E1, 0x20E1}, Range{0x20E5, 0x20F0},
    Range{0x2C00, 0x2CE4}, Range{0x2D00, 0x2D25},   Range{0x3005, 0x3007}, Range{0x3041, 0x3096},
    Range{0x3099, 0x309A}, Range{0x309D, 0x309F},   Range{0x30A1, 0x30FA}, Range{0x30FC, 0x30FF},
    Range{0x3400, 0x4DBF}, Range{0x4E00, 0x9FFF},   Range{0xA640, 0xA66F}, Range{0xA722, 0xA788},
    Range{0xAC00, 0xD7A3}, Range{0xF900, 0xFAFF},   Range{0xFE33, 0xFE34}, Range{0xFE4D, 0xFE4F},
    Range{0xFF10, 0xFF19}, Range{0xFF21, 0xFF3A},   Range{0xFF3F, 0xFF3F}, Range{0xFF41, 0xFF5A},
    Range{0xFF66, 0xFFBE}, Range{0x20000, 0x2FA1F},
};

// Neighbouring ranges may touch but not share a code point: a range must start above the last
// value of the one before.
constexpr bool SortedAndDisjoint() {
    for (size_t i = 0; i < WORD_RANGES.size(); ++i) {
        if (WORD_RANGES[i].first > WORD_RANGES[i].last)
            return false;
        if (i > 0 && WORD_RANGES[i - 1].last >= WORD_RANGES[i].first)
            return false;
    }
    return true;
}
// A range inserted out of order stops the build instead of making some lookups miss.
static_assert(SortedAndDisjoint(), "the word ranges are searched by bisection");

// `to` is written only on a match; callers leave it uninitialised and must not read it after
// false.
template <size_t N>
bool FindOneWay(const std::array<OneWay, N>& table, char32_t c, char32_t& to) {
    for (const OneWay& m : table) {
        if (m.from == c) {
            to = m.to;
            return true;
        }
    }
    return false;
}

bool IsEven(char32_t c) {
    return c % 2 == 0;
}

}  // namespace

char32_t UnicodeCase::ToLower(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + 32 : c;
    char32_t to;
    if (FindOneWay(LOWER_ONLY, c, to))
        return to;
    for (const CaseRun& run : CASE_RUNS) {
        if (c < run.first || c > run.last)
            continue;
        switch (run.shape) {
            case Shape::Offset:
                // The sum is made in signed int because the Greek extended runs go downwards:
                // 0x1F08 with delta -8 gives 0x1F00.
                return static_cast<char32_t>(static_cast<int>(c) + run.delta);
            case Shape::EvenPairs:
                // In such a run 0x100 becomes 0x101, while 0x101 is already small and stays.
                return IsEven(c) ? c + 1 : c;
            case Shape::OddPairs:
                // The parity is reversed here: 0x139 becomes 0x13A, and 0x13A stays.
                return IsEven(c) ? c : c + 1;
        }
    }
    return c;
}

char32_t UnicodeCase::ToUpper(char32_t c) {
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? c - 32 : c;
    char32_t to;
    if (FindOneWay(UPPER_ONLY, c, to))
        return to;
    // Runs are not skipped by their own bounds as in ToLower, because the small letters of an
    // Offset run lie outside them.
    for (const CaseRun& run : CASE_RUNS) {
        switch (run.shape) {
            case Shape::Offset: {
                // The capital range is shifted onto its small letters. For 0x410..0x42F with delta
                // 32 that is 0x430..0x44F, so 0x430 returns 0x410.
                auto first = static_cast<char32_t>(static_cast<int>(run.first) + run.delta);
                auto last = static_cast<char32_t>(static_cast<int>(run.last) + run.delta);
                if (c >= first && c <= last)
                    return static_cast<char32_t>(static_cast<int>(c) - run.delta);
                break;
            }
            case Shape::EvenPairs:
                // A small letter follows its capital, so it never is the run's first value: 0x101
                // returns 0x100.
                if (c > run.first && c <= run.last && !IsEven(c))
                    return c - 1;
                break;
            case Shape::OddPairs:
                if (c > run.first && c <= run.last && IsEven(c))
                    return c - 1;
                break;
        }
    }
    return c;
}

// Two characters match regardless of case when their folds are equal. 0x3A3 and 0x3C2 both give
// 0x3C3, and the three forms 0x1C4, 0x1C5 and 0x1C6 all give 0x1C6.
char32_t UnicodeCase::Fold(char32_t c) {
    // Unicode's simple folding: small letters, with final sigma folded to sigma. Dotted capital I
    // has no fold of its own (its small letter is only Turkish), so it compares as it is.
    if (c == 0x3C2)
        return 0x3C3;
    if (c == 0x130)
        return c;
    return ToLower(c);
}

bool UnicodeCase::IsWordChar(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // Finds the first range that starts after c, so only the range before it can hold c. For 0x3A2
    // that is 0x38E..0x3A1, which ends too early, and the answer is no. The begin() test has to
    // precede std::prev.
    auto it = std::upper_bound(WORD_RANGES.begin(), WORD_RANGES.end(), c,
                               [](char32_t value, const Range& r) { return value < r.first; });
    return it != WORD_RANGES.begin() && c <= std::prev(it)->last;
}

// Works one code point to one, so 0xDF is not expanded to "SS". The byte length can still change:
// 0x131 takes two bytes and its capital "I" one, so the reserved size is only an estimate.
std::string UnicodeCase::ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t c;
        size_t length = Utf8::DecodeAt(utf8, i, c);
        // A zero length marks a byte that does not decode. It is copied unchanged and the scan
        // resumes at the next byte, so damaged text keeps its bytes.
        if (length == 0) {
            out.push_back(utf8[i++]);
            continue;
        }
        Utf8::AppendCodePoint(out, ToUpper(c));
        i += length;
    }
    return out;
}

// `length` is set to at least 1 on every path, so a caller that steps by it always moves forward.
// A byte that does not decode counts as one non-word character.
bool UnicodeCase::IsWordCharAt(std::string_view utf8, size_t at, size_t& length) {
    if (at < utf8.size() && static_cast<unsigned char>(utf8[at]) < 0x80) {
        length = 1;
        return IsWordChar(static_cast<unsigned char>(utf8[at]));
    }
    char32_t c;
    length = Utf8::DecodeAt(utf8, at, c);
    if (length == 0) {
        length = 1;
        return false;
    }
    return IsWordChar(c);
}

}  // namespace cueplay::codec
