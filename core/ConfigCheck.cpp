/*
 * Walks through the text of a settings file line by line, using ConfigFile's own splitting and key
 * rules so that the findings match what the player would read. A line is tested in stages: blank,
 * without a key, unknown key, repeated key, and last the value, by the rule for its key. Blank,
 * keyless and unknown lines end at their stage. Problems are collected in line order instead of
 * stopping at the first, and required settings that never appeared are added at the end. Nothing
 * is kept between calls.
 */
#include "core/ConfigCheck.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/ConfigFile.h"
#include "core/NearestName.h"

namespace cueplay::core {
namespace {

// Used only for suggestions; ConfigFile::IsKnownKey decides what is accepted. The two lists must
// name the same keys: one added only there would be accepted but never suggested for a
// misspelling.
const std::vector<std::string> KEYS = {"content-host-url", "moodle-url",    "signup-url",
                                       "course-name",      "certs-enabled", "instructions-enabled"};

// Once a first non-blank character is found, a last one must exist too, so the second search needs
// no check of its own.
std::string TrimSpace(std::string_view text) {
    size_t first = text.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r\n\v\f");
    return std::string(text.substr(first, last - first + 1));
}

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which
// the bytes of non-ASCII text can be as plain char.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool HasScheme(const std::string& value, std::initializer_list<const char*> schemes) {
    std::string lower = Lower(value);
    return std::any_of(schemes.begin(), schemes.end(), [&](const char* s) { return lower.starts_with(s); });
}

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The result brings its own leading space, so callers append it directly to the key; it is empty
// when no name is near enough or two are equally near.
std::string Suggest(const std::string& key) {
    std::optional<std::string> nearest = NearestName::Find(key, KEYS);
    return nearest ? " (did you mean " + Quote(*nearest) + "?)" : "";
}

}  // namespace

bool ConfigCheck::IsLoopback(std::string_view url) {
    std::string lower = Lower(std::string(url));
    size_t start = lower.find("://");
    // Skips the three characters of "://"; text without a scheme is taken as starting with the
    // host.
    std::string host = start == std::string::npos ? lower : lower.substr(start + 3);
    return host.starts_with("localhost") || host.starts_with("127.") || host.starts_with("[::1]");
}

std::vector<ConfigCheck::Problem> ConfigCheck::Check(std::string_view text) {
    std::vector<Problem> problems;
    auto error = [&](int line, std::string message) { problems.push_back({line, true, std::move(message)}); };
    auto warning = [&](int line, std::string message) {
        problems.push_back({line, false, std::move(message)});
    };

    std::vector<std::string> lines = ConfigFile::SplitLines(text);
    // Drops the empty element that a final line break produces, as the player's reading from disk
    // does.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    // Holds the keys met so far with a line number, for the repeat warning and for the check of
    // required settings after the loop.
    std::map<std::string, int> seen;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string trimmed = TrimSpace(lines[i]);
        if (trimmed.empty())
            continue;
        std::string key, value;
        ConfigFile::ReadKVP(lines[i], key, value);
        if (key.empty()) {
            // No colon, a colon only at the end, or nothing before it: the player sees no key.
            std::string named = TrimSpace(trimmed.substr(0, trimmed.find_first_of(": \t")));
            // The order of the cases matters. "moodle-url:" must be caught as a missing value
            // before the general case, which would ask for a colon; "moodle-url x" has no colon
            // and does get that advice. "moodle-url: " with a trailing space does not come here at
            // all, because ReadKVP returns its key, and the empty value is found further down.
            if (trimmed.starts_with("#") || trimmed.starts_with("//"))
                warning(number,
                        "the file has no comments: the player reads this line as a setting without a "
                        "key and ignores it");
            else if (trimmed.back() == ':' && ConfigFile::IsKnownKey(named))
                error(number, named + " has no value");
            else if (ConfigFile::IsKnownKey(named) || NearestName::Find(named, KEYS))
                error(number, "not a setting: a line is 'key: value'" +
                                  (ConfigFile::IsKnownKey(named) ? " (a colon after " + named + ")"
                                                                 : Suggest(named)) +
                                  "; the player ignores it");
            else
                error(number, "not a setting: a line is 'key: value'; the player ignores it");
            // The key is not entered in `seen`, so a required setting written as "moodle-url:" is
            // reported here and again as missing at the end.
            continue;
        }
        if (!ConfigFile::IsKnownKey(key)) {
            // "moodle-url https://..." splits at the scheme's colon.
            std::string firstWord = key.substr(0, key.find_first_of(" \t"));
            if (firstWord != key && ConfigFile::IsKnownKey(firstWord))
                error(number, "not a setting: a line is 'key: value' (a colon after " + firstWord +
                                  "); the player reads the key " + Quote(key) + " and ignores the line");
            else
                error(number, "unknown key " + Quote(key) + Suggest(key) + ": the player ignores the line");
            continue;
        }
        if (auto [it, fresh] = seen.emplace(key, number); !fresh) {
            warning(number, key + " is given again (first on line " + std::to_string(it->second) +
                                "); the player takes this last one");
            it->second = number;
        }

        // ReadKVP has already trimmed the value, and letter case is ignored as in ConfigFile's own
        // parsing, so "TRUE" passes while "yes" does not.
        if (key == "certs-enabled" || key == "instructions-enabled") {
            std::string word = Lower(value);
            if (word != "true" && word != "false")
                error(number,
                      key + " must be true or false, not " + Quote(value) + ": the player takes it as false");
        } else if (key == "course-name") {
            if (value.empty())
                error(number, "course-name has no value");
        } else if (value.empty()) {
            // Only the three address keys get this far. Handling the empty value before them gives
            // one message instead of a second complaint about the scheme.
            error(number, key + " has no value");
        } else if (key == "moodle-url") {
            if (!HasScheme(value, {"http://", "https://"}))
                error(number,
                      "moodle-url " + Quote(value) +
                          " does not start with https:// or http://: the player refuses it, so that no "
                          "password goes out unencrypted by guesswork; write https://" +
                          value + " (or http:// for a site that has no https)");
            else if (HasScheme(value, {"http://"}) && !IsLoopback(value))
                warning(number,
                        "moodle-url is plain http://: passwords and tokens go to the site unencrypted; "
                        "use https:// if the site offers it");
        } else if (key == "content-host-url") {
            if (!HasScheme(value, {"http://", "https://", "file://"}))
                error(number,
                      "content-host-url " + Quote(value) +
                          " does not start with https://, http:// or file://: the player cannot fetch "
                          "the catalogue from it");
        } else if (key == "signup-url") {
            if (!HasScheme(value, {"http://", "https://"}))
                error(number,
                      "signup-url " + Quote(value) +
                          " does not start with https:// or http://: the create-account link leads nowhere");
        }
    }
    // Tests presence, not content: a required key with an empty value is in `seen` and has had its
    // own message. The sign-up address and the two switches may be absent, which leaves their
    // fields empty or false.
    for (const char* required : {"moodle-url", "course-name", "content-host-url"}) {
        if (!seen.count(required))
            error(0, std::string(required) + " is missing: " +
                         (std::string(required) == "content-host-url" ? "the player finds no modules"
                                                                      : "the player cannot log in"));
    }
    return problems;
}

}  // namespace cueplay::core
