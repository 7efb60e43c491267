/*
 * Keeps the received requests in memory and, once OpenFile has succeeded, also appends each new
 * one to a file as a JSON line. Record numbers, writes and stores an entry under one lock, and the
 * readers hand out copies taken under the same lock. Describe and ToJsonLine turn an entry into
 * text and check each parameter name they write with IsSecret, so the values of secret parameters
 * stay out of both forms.
 */
#include "devserver/RequestJournal.h"

#include <cctype>

#include "devserver/MoodleFormat.h"

namespace cueplay::devserver {
namespace {

constexpr size_t LOG_VALUE_LIMIT = 80;

// A 200-byte value comes out as its first 80 bytes and "...(200 bytes)". Control characters become
// '?', so a line break in a value cannot split the log line.
std::string Printable(std::string_view value) {
    std::string out;
    for (unsigned char c : value.substr(0, LOG_VALUE_LIMIT)) {
        if (c < 0x20 || c == 0x7f)
            out += '?';
        else
            out.push_back(static_cast<char>(c));
    }
    if (value.size() > LOG_VALUE_LIMIT)
        out += "...(" + std::to_string(value.size()) + " bytes)";
    return out;
}

// Pairs become two-element arrays, not object members, because an object would lose repeated names
// and their order.
Json PairsJson(const ParamList& pairs) {
    Json list = Json::array();
    for (const auto& [name, value] : pairs)
        list.push_back(
            Json::array({name, RequestJournal::IsSecret(name) ? RequestJournal::REDACTED : value}));
    return list;
}

}  // namespace

ParamList JournalEntry::Params() const {
    ParamList all = Query;
    all.insert(all.end(), Body.begin(), Body.end());
    return all;
}

// The pointer leads into this entry, so it must not outlive it.
const std::string* JournalEntry::Param(std::string_view name) const {
    for (const auto* list : {&Query, &Body}) {
        for (const auto& [key, value] : *list) {
            if (key == name)
                return &value;
        }
    }
    return nullptr;
}

bool RequestJournal::IsSecret(std::string_view name) {
    // By base name and whatever the letter case, so "password[0]" or "Password" is hidden too.
    std::string base(name.substr(0, name.find('[')));
    for (auto& c : base)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base == "password" || base == "wstoken" || base == "token" || base == "privatetoken";
}

void RequestJournal::Record(JournalEntry entry) {
    std::lock_guard lock(_mutex);
    // Numbered under the lock, so sequence, file lines and memory keep the same order.
    entry.Sequence = _next++;
    if (_file.is_open()) {
        _file << ToJsonLine(entry) << '\n';
        _file.flush();
    }
    _entries.push_back(std::move(entry));
}

std::vector<JournalEntry> RequestJournal::Entries() const {
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<JournalEntry> RequestJournal::Calls(std::string_view function) const {
    std::lock_guard lock(_mutex);
    std::vector<JournalEntry> out;
    for (const auto& entry : _entries) {
        if (entry.Function == function)
            out.push_back(entry);
    }
    return out;
}

// Numbering goes on and the file keeps its lines: after three requests and a Clear, the next one
// is 4.
void RequestJournal::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

bool RequestJournal::OpenFile(const std::string& path, std::string& error) {
    std::lock_guard lock(_mutex);
    _file.open(path, std::ios::app);
    if (!_file) {
        error = "cannot write the journal '" + path + "'";
        return false;
    }
    return true;
}

std::string RequestJournal::Describe(const JournalEntry& entry) {
    std::string line = entry.Method + " " + entry.Path;
    if (!entry.Function.empty())
        line += " " + entry.Function;
    for (const auto& [name, value] : entry.Params()) {
        if (name == "wsfunction")
            continue;
        line += " " + Printable(name) + "=" + (IsSecret(name) ? std::string(REDACTED) : Printable(value));
    }
    line += " -> " + (entry.ErrorCode.empty() ? std::to_string(entry.Status) : entry.ErrorCode);
    return line;
}

std::string RequestJournal::ToJsonLine(const JournalEntry& entry) {
    Json line;
    line["seq"] = entry.Sequence;
    line["method"] = entry.Method;
    line["path"] = entry.Path;
    line["query"] = PairsJson(entry.Query);
    line["body"] = PairsJson(entry.Body);
    if (!entry.Function.empty())
        line["function"] = entry.Function;
    line["status"] = entry.Status;
    if (!entry.ErrorCode.empty())
        line["errorcode"] = entry.ErrorCode;
    // Invalid UTF-8 from a request is replaced here; the default handler would throw.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace cueplay::devserver
