#pragma once

#include <filesystem>
#include <string>

namespace cueplay::storage {

struct ReadResult {
    enum class Outcome { Ok, NotFound, Failed } Status = Outcome::Failed;
    std::string Text;   // UTF-8, without a byte-order mark
    std::string Error;  // for Failed
    bool Ok() const { return Status == Outcome::Ok; }
};

struct WriteResult {
    bool Ok = false;
    std::string Error;
};

// Whole-text files. A write goes to a temporary file beside the target, is flushed to the disk and
// then renamed over the target, so a crash or a full disk leaves the old contents or the new ones,
// never half a file.
class TextFile {
  public:
    static bool Exists(const std::filesystem::path& path);
    // A missing file or folder is NotFound, not Failed. A UTF-8 byte-order mark is dropped; a UTF-16
    // one selects that encoding and the text is converted to UTF-8.
    static ReadResult ReadText(const std::filesystem::path& path);
    // Writes UTF-8 without a byte-order mark. The folder must exist; it is not created.
    static WriteResult WriteText(const std::filesystem::path& path, std::string_view contents);
    // The same for bytes: the temporary-file-and-rename step shared by everything that replaces a
    // file whole.
    static WriteResult WriteBytes(const std::filesystem::path& path, std::string_view bytes);
};

}  // namespace cueplay::storage
