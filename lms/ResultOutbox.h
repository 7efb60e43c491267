#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/HttpRequest.h"

namespace cueplay::lms {

// A score or suspend-data write that Moodle has not confirmed yet.
struct OutboxEntry {
    enum class Kind { Score, SuspendData };

    int64_t Id = 0;  // order of arrival; set by the outbox
    Kind Type = Kind::Score;
    std::string Site;      // the LMS address it belongs to
    std::string Username;  // whose result it is: only that learner's token may send it
    int32_t ScoId = 0;
    int32_t NumAttempt = 0;  // the application's attempt count when the write was made
    // The insert-tracks parameters after the web-service base parameters (no token).
    net::FormFields Parameters;
};

// Results waiting for Moodle's confirmation, kept in a small JSON file in the writable data folder
// so that an outage or a restart loses none of them. Every change is written through at once (an
// atomic replace of the file). A newer suspend-data write for the same learner and SCO replaces an
// older unsent one: it carries the whole state, so only the latest matters.
class ResultOutbox {
  public:
    static constexpr const char* FILE_NAME = "lmsOutbox.json";

    // `file` empty: kept in memory only (no writable data folder).
    explicit ResultOutbox(std::filesystem::path file = {});
    // The outbox file in the writable data folder (empty when there is none).
    static std::filesystem::path DefaultPath();

    // Reads what an earlier run left. An unreadable file is moved aside (and logged), never
    // overwritten, so its contents stay recoverable.
    void Load();

    // Returns the new entry's id.
    int64_t Add(OutboxEntry entry);
    void Remove(int64_t id);

    // The entries the learner may send to the site, oldest first.
    std::vector<OutboxEntry> Pending(const std::string& site, const std::string& username) const;
    const std::vector<OutboxEntry>& Entries() const { return _entries; }

    static const char* KindName(OutboxEntry::Kind kind);
    // An entry as the file holds it (without its id); FromJson throws nlohmann::json::exception on
    // a record that is not one.
    static nlohmann::json ToJson(const OutboxEntry& entry);
    static OutboxEntry FromJson(const nlohmann::json& item);

  private:
    void Save() const;

    std::filesystem::path _file;
    std::vector<OutboxEntry> _entries;
    int64_t _nextId = 1;
};

}  // namespace cueplay::lms
