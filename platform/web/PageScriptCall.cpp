/*
 * Reads a script text as one function call, in a single pass from left to right. Parse takes the
 * name, the bracketed arguments and an optional semicolon, moving one index past each part, and
 * gives nothing as soon as a part does not fit. Strings are unescaped and turned into JSON as they
 * are read, numbers are kept as written, and ArgumentsJson joins both into an array.
 */
#include "platform/web/PageScriptCall.h"

#include <cctype>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace cueplay::web {
namespace {

void SkipBlanks(const std::string& s, size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
}

// Expects i on the opening quote and leaves it past the closing one. On failure out may hold part
// of the text, so the caller must drop it.
bool ReadQuoted(const std::string& s, size_t& i, std::string& out) {
    char quote = s[i++];
    while (i < s.size() && s[i] != quote) {
        char c = s[i++];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size())
            return false;
        char e = s[i++];
        switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'u': {
                if (i + 4 > s.size())
                    return false;
                char* end = nullptr;
                std::string hex = s.substr(i, 4);
                unsigned long cp = std::strtoul(hex.c_str(), &end, 16);
                if (*end != '\0')
                    return false;
                i += 4;
                // Only what a script text of ours escapes: characters below U+0080.
                if (cp >= 0x80)
                    return false;
                out += static_cast<char>(cp);
                break;
            }
            default:
                // Other escaped characters stand for themselves, so \' gives a quote that does not
                // end the string.
                out += e;
                break;
        }
    }
    if (i >= s.size())
        return false;
    ++i;
    return true;
}

// Takes -3 and 2.50 but not .5 or 5., as a point needs digits on both sides. For 1e3 it stops
// after the 1, and Parse then refuses the e.
bool ReadNumber(const std::string& s, size_t& i, std::string& out) {
    size_t start = i;
    if (i < s.size() && s[i] == '-')
        ++i;
    size_t digits = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i;
    if (i == digits)
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        size_t fraction = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        if (i == fraction)
            return false;
    }
    out = s.substr(start, i - start);
    return true;
}

}  // namespace

std::optional<PageScriptCall> PageScriptCall::Parse(const std::string& script) {
    PageScriptCall call;
    size_t i = 0;
    SkipBlanks(script, i);
    size_t nameStart = i;
    // A dot ends the name, so a call such as a.b(1) is refused.
    while (i < script.size() &&
           (std::isalnum(static_cast<unsigned char>(script[i])) || script[i] == '_' || script[i] == '$'))
        ++i;
    if (i == nameStart || std::isdigit(static_cast<unsigned char>(script[nameStart])))
        return std::nullopt;
    call.function = script.substr(nameStart, i - nameStart);
    SkipBlanks(script, i);
    if (i >= script.size() || script[i] != '(')
        return std::nullopt;
    ++i;
    SkipBlanks(script, i);
    if (i < script.size() && script[i] == ')') {
        ++i;
    } else {
        while (true) {
            SkipBlanks(script, i);
            if (i >= script.size())
                return std::nullopt;
            if (script[i] == '\'' || script[i] == '"') {
                std::string text;
                if (!ReadQuoted(script, i, text))
                    return std::nullopt;
                call.arguments.push_back(nlohmann::json(text).dump());
            } else {
                std::string number;
                if (!ReadNumber(script, i, number))
                    return std::nullopt;
                call.arguments.push_back(number);
            }
            SkipBlanks(script, i);
            if (i < script.size() && script[i] == ',') {
                // After a comma another argument must follow: in f(1,) ReadNumber meets the
                // bracket and fails.
                ++i;
                continue;
            }
            if (i < script.size() && script[i] == ')') {
                ++i;
                break;
            }
            return std::nullopt;
        }
    }
    SkipBlanks(script, i);
    if (i < script.size() && script[i] == ';')
        ++i;
    SkipBlanks(script, i);
    // Nothing may follow the call, so f(1); g(2) is refused as a whole.
    if (i != script.size())
        return std::nullopt;
    return call;
}

std::string PageScriptCall::ArgumentsJson() const {
    // The parts are JSON already and need only commas: 2 and "a" give [2,"a"], no arguments give
    // [].
    std::string out = "[";
    for (size_t k = 0; k < arguments.size(); ++k)
        out += (k ? "," : "") + arguments[k];
    return out + "]";
}

}  // namespace cueplay::web
