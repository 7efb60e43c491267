/*
 * Holds the unsent results in one vector and writes the whole vector to a JSON file after a
 * change. Load belongs before the first Add: it replaces the vector, while Add and Remove save the
 * vector as the complete new file. Pending hands out copies, and the ids in them are what Remove
 * takes. Ids come from a counter that never goes back, so vector order is arrival order; they are
 * not stored, and Load numbers the entries afresh.
 */
#include "lms/ResultOutbox.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/engine/Log.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/TextFile.h"

namespace cueplay::lms {

using engine::Log;
using Json = nlohmann::json;

ResultOutbox::ResultOutbox(std::filesystem::path file) : _file(std::move(file)) {}

std::filesystem::path ResultOutbox::DefaultPath() {
    if (storage::DataFolders::WritableFolder().empty())
        return {};
    return storage::DataFolders::Writable(FILE_NAME);
}

const char* ResultOutbox::KindName(OutboxEntry::Kind kind) {
    return kind == OutboxEntry::Kind::Score ? "score" : "suspend_data";
}

Json ResultOutbox::ToJson(const OutboxEntry& entry) {
    // An array of pairs keeps the order of the parameters and any repeated names, which a JSON
    // object would not.
    Json parameters = Json::array();
    for (const auto& [name, value] : entry.Parameters)
        parameters.push_back(Json::array({name, value}));
    return {{"kind", KindName(entry.Type)}, {"site", entry.Site},
            {"username", entry.Username},   {"scoid", entry.ScoId},
            {"attempt", entry.NumAttempt},  {"parameters", std::move(parameters)}};
}

// A missing key or a value of the wrong type throws, which Load relies on to notice a damaged
// record.
OutboxEntry ResultOutbox::FromJson(const Json& item) {
    OutboxEntry entry;
    entry.Type = item.at("kind") == "score" ? OutboxEntry::Kind::Score : OutboxEntry::Kind::SuspendData;
    entry.Site = item.at("site").get<std::string>();
    entry.Username = item.at("username").get<std::string>();
    entry.ScoId = item.at("scoid").get<int32_t>();
    entry.NumAttempt = item.at("attempt").get<int32_t>();
    for (const Json& pair : item.at("parameters"))
        entry.Parameters.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
    return entry;
}

void ResultOutbox::Load() {
    _entries.clear();
    if (_file.empty())
        return;
    storage::ReadResult read = storage::TextFile::ReadText(_file);
    if (read.Status == storage::ReadResult::Outcome::NotFound)
        return;
    // With exceptions off, broken text parses to a discarded value, and a failed read gives null.
    // Neither is an object, so both count as unreadable below.
    Json stored = read.Ok() ? Json::parse(read.Text, nullptr, false) : Json();
    bool readable = stored.is_object() && stored.contains("entries") && stored["entries"].is_array();
    if (readable) {
        try {
            for (const Json& item : stored["entries"]) {
                OutboxEntry entry = FromJson(item);
                entry.Id = _nextId++;
                _entries.push_back(std::move(entry));
            }
        } catch (const Json::exception&) {
            readable = false;
            // One bad record also drops the good ones read before it: a file is taken whole or not
            // at all.
            _entries.clear();
        }
    }
    if (!readable) {
        std::filesystem::path aside = _file;
        aside += ".unreadable";
        std::error_code ec;
        std::filesystem::rename(_file, aside, ec);
        Log::Error("Unsent results file could not be read" + (read.Ok() ? std::string() : ": " + read.Error) +
                   "; moved to " + aside.string());
        return;
    }
    if (!_entries.empty())
        Log::Info("Unsent results from an earlier session: " + std::to_string(_entries.size()));
}

int64_t ResultOutbox::Add(OutboxEntry entry) {
    if (entry.Type == OutboxEntry::Kind::SuspendData) {
        // The attempt count is not compared. With entries 1 (a score) and 2 (suspend data for SCO
        // 7), new suspend data for SCO 7 from the same learner and site removes 2 and is appended
        // as 3, leaving 1 and 3. Scores are not replaced.
        std::erase_if(_entries, [&](const OutboxEntry& old) {
            return old.Type == OutboxEntry::Kind::SuspendData && old.Site == entry.Site &&
                   old.Username == entry.Username && old.ScoId == entry.ScoId;
        });
    }
    entry.Id = _nextId++;
    _entries.push_back(std::move(entry));
    Save();
    return _entries.back().Id;
}

void ResultOutbox::Remove(int64_t id) {
    if (std::erase_if(_entries, [id](const OutboxEntry& entry) { return entry.Id == id; }) > 0)
        Save();
}

std::vector<OutboxEntry> ResultOutbox::Pending(const std::string& site, const std::string& username) const {
    // Copies, so a caller can go through them while Remove changes the outbox.
    std::vector<OutboxEntry> pending;
    for (const auto& entry : _entries) {
        if (entry.Site == site && entry.Username == username)
            pending.push_back(entry);
    }
    return pending;
}

void ResultOutbox::Save() const {
    if (_file.empty())
        return;
    Json entries = Json::array();
    for (const auto& entry : _entries)
        entries.push_back(ToJson(entry));
    Json stored = {{"version", 1}, {"entries", std::move(entries)}};
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw out of dump instead. A folder that could not be created shows up here as a failed
    // write.
    storage::WriteResult written =
        storage::TextFile::WriteText(_file, stored.dump(1, ' ', false, Json::error_handler_t::replace));
    if (!written.Ok)
        Log::Error("Could not store unsent results (they are kept until the program ends): " + written.Error);
}

}  // namespace cueplay::lms
