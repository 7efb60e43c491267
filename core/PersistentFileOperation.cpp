/*
 * Reads or writes one file whose path is resolved once, in the constructor. An empty path marks a
 * refused one, and both operations test for it before they touch the disk. A later success does
 * not clear an earlier error text, so judge a read by whether Result is present and a write by its
 * return value.
 */
#include "core/PersistentFileOperation.h"

#include "platform/engine/Log.h"
#include "platform/storage/DataFolders.h"
#include "platform/storage/TextFile.h"

namespace cueplay::core {

PersistentFileOperation::PersistentFileOperation(const std::string& relativePath)
    : _path(storage::DataFolders::Writable(relativePath)) {
    if (_path.empty())
        _error = "Refusing a path outside the data folder: " + relativePath;
}

engine::Routine PersistentFileOperation::ReadText() {
    if (_path.empty()) {
        engine::Log::Error(_error);
        _result = std::nullopt;
        co_return;
    }
    engine::Log::Info("Reading persistent file from: " + _path.string());
    storage::ReadResult read = storage::TextFile::ReadText(_path);
    switch (read.Status) {
        case storage::ReadResult::Outcome::Ok:
            _result = std::move(read.Text);
            // Logs from `_result`, because the text has just been moved out of `read`.
            engine::Log::Info("Read file: " + *_result);
            break;
        case storage::ReadResult::Outcome::NotFound:
            engine::Log::Info("File not found!");
            // Empty text rather than an absent result lets a caller tell a file not yet written
            // from one that could not be read.
            _result = std::string();
            break;
        case storage::ReadResult::Outcome::Failed:
            _error = read.Error;
            _result = std::nullopt;
            engine::Log::Error("Error reading persistent file " + _path.string() + ": " + _error);
            // Returns instead of breaking, so that the completion message below is not logged for
            // a failed read.
            co_return;
    }
    engine::Log::Info("File read complete.");
}

bool PersistentFileOperation::WriteText(std::string_view contents) {
    if (_path.empty()) {
        engine::Log::Error(_error);
        return false;
    }
    engine::Log::Info("Writing persistent file to: " + _path.string());
    storage::WriteResult written = storage::TextFile::WriteText(_path, contents);
    if (!written.Ok) {
        _error = written.Error;
        engine::Log::Error("Error writing persistent file " + _path.string() + ": " + _error);
        return false;
    }
    engine::Log::Info("wrote file: " + std::string(contents));
    return true;
}

}  // namespace cueplay::core
