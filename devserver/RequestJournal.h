#pragma once

#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "devserver/FormParams.h"

namespace cueplay::devserver {

// One request as the server received it.
struct JournalEntry {
    std::int64_t Sequence = 0;
    std::string Method;
    std::string Path;       // with repeated slashes folded
    ParamList Query;        // from the address, in order
    ParamList Body;         // from a form-encoded body, in order
    std::string Function;   // wsfunction of a REST call
    std::string ErrorCode;  // of the answer; empty when it succeeded
    int Status = 0;

    // The query's parameters, then the body's.
    ParamList Params() const;
    // The first value given for `name`, or null.
    const std::string* Param(std::string_view name) const;
};

// Every request in arrival order, for tests to check what a client sent, and optionally a file of
// JSON lines. Secrets (passwords, tokens) are kept only in memory: the file and the log get
// "[redacted]" instead.
class RequestJournal {
  public:
    static constexpr const char* REDACTED = "[redacted]";

    void Record(JournalEntry entry);
    std::vector<JournalEntry> Entries() const;
    // The REST calls of one function, in order.
    std::vector<JournalEntry> Calls(std::string_view function) const;
    void Clear();

    bool OpenFile(const std::string& path, std::string& error);

    static bool IsSecret(std::string_view name);
    // One line for the log: method, path, parameters (secrets redacted, long values cut) and the
    // outcome.
    static std::string Describe(const JournalEntry& entry);
    static std::string ToJsonLine(const JournalEntry& entry);

  private:
    mutable std::mutex _mutex;
    std::vector<JournalEntry> _entries;
    std::int64_t _next = 1;
    std::ofstream _file;
};

}  // namespace cueplay::devserver
