/*
 * Turns text into booleans, integers and floats, and answers nullopt unless the whole trimmed text
 * is a value. The number parsers convert with std::from_chars, which ignores the locale, so a
 * decimal point is read the same everywhere. Each first deals with the forms that from_chars
 * treats differently from what is wanted here.
 */
#include "platform/xml/Values.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <string>

namespace cueplay::xml {

namespace {

// Narrower than isspace, which would also take form feed and vertical tab.
bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Only narrows the view, so the result still points into the caller's text. Blank text becomes
// empty, which the parsers reject.
std::string_view TrimXmlSpace(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// [sign] digits [. digits] [e [sign] digits], with at least one mantissa digit. from_chars alone
// would also take "inf", "nan" and hexadecimal forms, which lesson documents never mean.
bool IsDecimalReal(std::string_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" pass while "." and "+" fail.
    size_t digits = 0;
    while (i < t.size() && IsDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < t.size() && IsDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        // An exponent mark needs digits after it: "1e5" passes, "1e" and "1e+" do not.
        if (expDigits == 0)
            return false;
    }
    return i == t.size();
}

}  // namespace

std::optional<bool> ParseBool(std::string_view text) {
    text = TrimXmlSpace(text);
    if (text == "true" || text == "1")
        return true;
    if (text == "false" || text == "0")
        return false;
    return std::nullopt;
}

std::optional<int32_t> ParseInt32(std::string_view text) {
    text = TrimXmlSpace(text);
    // from_chars takes a minus but no plus, so the plus is dropped here. "+-5" has to be turned
    // away explicitly, or the rest would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow shows in ec, as for "2147483648"; leftover characters show in end, as for "12a" or
    // "1.0".
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> ParseFloat(std::string_view text) {
    text = TrimXmlSpace(text);
    // These three spellings are case-sensitive and must be tested before IsDecimalReal, which
    // would reject them.
    if (text == "INF")
        return std::numeric_limits<float>::infinity();
    if (text == "-INF")
        return -std::numeric_limits<float>::infinity();
    if (text == "NaN")
        return std::numeric_limits<float>::quiet_NaN();
    if (!IsDecimalReal(text))
        return std::nullopt;
    // The shape check has ruled out empty text, so front() has a character to read.
    if (text.front() == '+')
        text.remove_prefix(1);
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond single precision: round through double, as a 32-bit real read of the text would.
        double wide = 0.0;
        // "1e-50" is too small for a float but fits a double, and narrowing it gives 0. Text
        // beyond a double as well, such as "1e400", returns nullopt.
        auto [wideEnd, wideEc] = std::from_chars(text.data(), text.data() + text.size(), wide);
        if (wideEc != std::errc() || wideEnd != text.data() + text.size())
            return std::nullopt;
        return static_cast<float>(wide);
    }
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace cueplay::xml
