#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "content/loading/ContentDownload.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::loading {

// The download of a bundle from a content host that is a folder on this machine: a copy that
// moves SLICE_BYTES each frame (from the world's Poll stage), so a large bundle neither stalls the
// frame loop nor hides its progress, and can be cancelled like a transfer.
class FolderCopy : public ContentDownload {
  public:
    static constexpr size_t SLICE_BYTES = 4 * 1024 * 1024;

    // `target` is the final file; the copy is written beside it as "<target>.part".
    FolderCopy(const std::filesystem::path& source, const std::filesystem::path& target,
               size_t sliceBytes = SLICE_BYTES);
    ~FolderCopy() override;
    FolderCopy(const FolderCopy&) = delete;
    FolderCopy& operator=(const FolderCopy&) = delete;

    Status GetStatus() const override { return _status; }
    float Progress() const override;
    const std::string& Error() const override { return _error; }
    void Dispose() override;

    // Copies the next slice; the Poll stage calls it each frame.
    void Step();

  private:
    void Fail(const std::string& why);
    void Finish();
    void CloseFiles();
    void StopPolling();

    std::filesystem::path _source, _target, _partial;
    size_t _sliceBytes;
    int _in = -1, _out = -1;
    uint64_t _size = 0, _copied = 0;
    Status _status = Status::Downloading;
    std::string _error;
    engine::World* _world = nullptr;
    int _stageId = 0;
};

}  // namespace cueplay::loading
