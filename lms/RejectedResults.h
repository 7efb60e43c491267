#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "lms/ResultOutbox.h"

namespace cueplay::lms {

// A result the site refused for good, with Moodle's reason.
struct RejectedResult {
    OutboxEntry Entry;
    std::string ErrorCode;
    std::string Message;
    int64_t Time = 0;  // Unix seconds when it was refused
};

// Results the site refused for good, kept in a JSON file in the writable data folder next to the
// outbox, so that none is lost: whoever looks after the site can see what was refused and why and
// enter it by hand. Only ever added to; the player never sends them again.
class RejectedResults {
  public:
    static constexpr const char* FILE_NAME = "lmsRejected.json";

    // `file` empty: kept in memory only (no writable data folder).
    explicit RejectedResults(std::filesystem::path file = {});
    static std::filesystem::path DefaultPath();
    const std::filesystem::path& File() const { return _file; }

    // Adds the result to the file; false (logged) when the file could not be written, in which
    // case the caller still holds the only copy.
    bool Keep(RejectedResult result);
    // What the file holds, oldest first. A file that cannot be read is moved aside (and logged)
    // by the next Keep, never overwritten.
    std::vector<RejectedResult> Read() const;

  private:
    bool ReadInto(std::vector<RejectedResult>& results, std::string& why) const;

    std::filesystem::path _file;
    std::vector<RejectedResult> _memory;  // without a file
};

}  // namespace cueplay::lms
