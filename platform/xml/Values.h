#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cueplay::xml {

// Scalar values as lesson documents write them: booleans "true", "false", "1" or "0" (lower case
// only), numbers in the invariant format with "." as the decimal separator. Surrounding XML white
// space is allowed. Each returns nothing when the text does not parse.
std::optional<bool> ParseBool(std::string_view text);
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

// What a scalar of type T is called in error messages ("a boolean", "a 32-bit integer", ...).
template <class T>
struct ValueTraits;

template <>
struct ValueTraits<std::string> {
    static std::optional<std::string> Parse(std::string_view text) { return std::string(text); }
    static constexpr const char* KIND = "a text";
};
template <>
struct ValueTraits<bool> {
    static std::optional<bool> Parse(std::string_view text) { return ParseBool(text); }
    static constexpr const char* KIND = "a boolean (true, false, 1 or 0)";
};
template <>
struct ValueTraits<int32_t> {
    static std::optional<int32_t> Parse(std::string_view text) { return ParseInt32(text); }
    static constexpr const char* KIND = "a 32-bit integer";
};
template <>
struct ValueTraits<float> {
    static std::optional<float> Parse(std::string_view text) { return ParseFloat(text); }
    static constexpr const char* KIND = "a number";
};

template <class T>
concept Scalar = requires(std::string_view text) {
    { ValueTraits<T>::Parse(text) } -> std::same_as<std::optional<T>>;
};

}  // namespace cueplay::xml
