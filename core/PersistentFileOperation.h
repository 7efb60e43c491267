#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"

namespace cueplay::core {

// Reads and writes one text file in the application's writable data folder. Writes replace the
// file atomically (temporary file and rename), so a crash mid-write leaves the old contents.
class PersistentFileOperation {
  public:
    // `relativePath` uses "/" ("moduleBundles/versions.txt"). A path that would leave the folder
    // (absolute, or with "..") is refused: reads find nothing and writes fail.
    explicit PersistentFileOperation(const std::string& relativePath);

    // Completes in its first step; the text is then in Result. A missing file reads as empty text.
    // Any other failure leaves Result absent and the reason in Error.
    engine::Routine ReadText();
    // The text of the last read; absent before a read.
    const std::optional<std::string>& Result() const { return _result; }

    // Writes `contents` as UTF-8 without a byte-order mark. The folder must exist. Returns false
    // (with the reason in Error, and logged) when the write failed; the old file is then intact.
    bool WriteText(std::string_view contents);

    const std::filesystem::path& Path() const { return _path; }
    const std::string& Error() const { return _error; }

  private:
    std::filesystem::path _path;
    std::optional<std::string> _result;
    std::string _error;
};

}  // namespace cueplay::core
