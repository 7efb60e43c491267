// What the web toolchain's standard library (older than the desktop's) lacks and this code base
// uses: floating-point to_chars / from_chars and bit_cast. Forced into every translation unit of
// the web build only; the desktop build never sees it.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

namespace std {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) To
    bit_cast(const From& from)
noexcept {
    To to;
    memcpy(&to, &from, sizeof(To));
    return to;
}

namespace cueplay_gaps {

// The shortest text that reads back to the same value, in the form the standard's to_chars gives
// without a format: the shorter of fixed and scientific notation, fixed on a tie.
template <class F>
to_chars_result ShortestToChars(char* first, char* last, F value, int maxDigits) {
    char out[64];
    if (std::isnan(value)) {
        snprintf(out, sizeof out, "%s", std::signbit(value) ? "-nan" : "nan");
    } else if (std::isinf(value)) {
        snprintf(out, sizeof out, "%s", value < 0 ? "-inf" : "inf");
    } else {
        char sci[64];
        int digits = 1;
        for (; digits < maxDigits; ++digits) {
            snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            if (static_cast<F>(strtod(sci, nullptr)) == value)
                break;
        }
        snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        // Scientific as the standard writes it: no trailing zeros in the mantissa, and an exponent
        // of at least two digits.
        char* e = strchr(sci, 'e');
        string mantissa(sci, e);
        if (mantissa.find('.') != string::npos) {
            while (mantissa.back() == '0')
                mantissa.pop_back();
            if (mantissa.back() == '.')
                mantissa.pop_back();
        }
        int exponent = atoi(e + 1);
        char expText[16];
        snprintf(expText, sizeof expText, "e%c%02d", exponent < 0 ? '-' : '+',
                 exponent < 0 ? -exponent : exponent);
        string scientific = mantissa + expText;
        // Fixed with exactly the digits needed after the point.
        int decimals = digits - 1 - exponent;
        if (decimals < 0)
            decimals = 0;
        char fixed[400];
        snprintf(fixed, sizeof fixed, "%.*f", decimals, static_cast<double>(value));
        string fixedText = fixed;
        const string& chosen = fixedText.size() <= scientific.size() ? fixedText : scientific;
        snprintf(out, sizeof out, "%s", chosen.c_str());
    }
    size_t n = strlen(out);
    if (static_cast<size_t>(last - first) < n)
        return {last, errc::value_too_large};
    memcpy(first, out, n);
    return {first + n, errc{}};
}

template <class F>
from_chars_result FromChars(const char* first, const char* last, F& value) {
    // The standard form: an optional minus, no leading blanks or plus, no hexadecimal prefix.
    const char* p = first;
    if (p < last && *p == '-')
        ++p;
    if (p == last || !(isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' || *p == 'I' ||
                       *p == 'n' || *p == 'N'))
        return {first, errc::invalid_argument};
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = 0;
        return {p + 1, errc{}};
    }
    string copy(first, last);
    char* end = nullptr;
    errno = 0;
    double parsed = strtod(copy.c_str(), &end);
    if (end == copy.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - copy.c_str());
    if (errno == ERANGE ||
        (is_same_v<F, float> && std::isfinite(parsed) && std::abs(parsed) > static_cast<double>(__FLT_MAX__)))
        return {stop, errc::result_out_of_range};
    value = static_cast<F>(is_same_v<F, float> ? strtof(copy.c_str(), nullptr) : parsed);
    return {stop, errc{}};
}

}  // namespace cueplay_gaps

inline to_chars_result to_chars(char* first, char* last, float value) {
    return cueplay_gaps::ShortestToChars(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return cueplay_gaps::ShortestToChars(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return cueplay_gaps::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return cueplay_gaps::FromChars(first, last, value);
}

}  // namespace std
