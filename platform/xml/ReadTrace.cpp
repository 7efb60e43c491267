/*
 * Collects lookups in a map keyed by element path and answers questions about them afterwards. The
 * Asked methods create a path's entry on first use and add to it; XPath selections are split into
 * steps and fed through AskedChild, so they land in the same entries as direct lookups. At and
 * ParentsAsking read without creating entries.
 */
#include "platform/xml/ReadTrace.h"

#include <cctype>
#include <vector>

namespace cueplay::xml {

namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
}

}  // namespace

void ReadTrace::AskedAttribute(const std::string& path, std::string_view name) {
    _asked[path].Attributes.emplace(name);
}

void ReadTrace::AskedChild(const std::string& path, std::string_view name, Lookup lookup) {
    auto& children = _asked[path].Children;
    // An existing entry changes only towards All: First then Last stays First, First then All
    // becomes All.
    auto [it, fresh] = children.try_emplace(std::string(name), lookup);
    // Any reader that takes every element of the name makes duplicates fine.
    if (!fresh && lookup == Lookup::All)
        it->second = Lookup::All;
}

void ReadTrace::AskedText(const std::string& path) {
    _asked[path].Text = true;
}

void ReadTrace::AskedXPath(std::string_view xpath) {
    if (xpath.size() < 2 || xpath[0] != '/')
        return;
    std::vector<std::string_view> steps;
    size_t at = 1;
    // The `<=` lets a trailing slash produce an empty step, so "/A/" is turned away just as "//A"
    // is. Nothing is noted until every step has passed.
    while (at <= xpath.size()) {
        size_t end = xpath.find('/', at);
        if (end == std::string_view::npos)
            end = xpath.size();
        std::string_view step = xpath.substr(at, end - at);
        if (step.empty())
            return;
        for (char c : step) {
            if (!IsNameChar(c))
                return;
        }
        steps.push_back(step);
        at = end + 1;
    }
    // The root step has no parent to be noted under. "/A/B/C" notes B under "A", then C under
    // "A/B".
    std::string path(steps.front());
    for (size_t i = 1; i < steps.size(); ++i) {
        AskedChild(path, steps[i], Lookup::All);
        path += "/";
        path += steps[i];
    }
}

const ReadTrace::Asked* ReadTrace::At(const std::string& path) const {
    auto it = _asked.find(path);
    return it == _asked.end() ? nullptr : &it->second;
}

std::set<std::string> ReadTrace::ParentsAsking(std::string_view name) const {
    std::set<std::string> out;
    for (const auto& [path, asked] : _asked) {
        if (asked.Children.count(name))
            out.insert(path);
    }
    return out;
}

}  // namespace cueplay::xml
