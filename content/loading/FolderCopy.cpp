/*
 * Copies a file in slices driven by the frame loop and gives it its final name only once it is
 * complete. The constructor opens both ends and registers Step with the world; Step moves bytes
 * until a read reports the end of the source, and Finish then flushes and renames. Errors and a
 * cancel through Dispose end in Fail, which closes the descriptors, records the reason and stops
 * the polling. Status decides what later calls do: once it has left Downloading, Step and Dispose
 * change nothing.
 */
#include "content/loading/FolderCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/engine/World.h"

namespace cueplay::loading {

namespace fs = std::filesystem;

FolderCopy::FolderCopy(const fs::path& source, const fs::path& target, size_t sliceBytes)
    : _source(source), _target(target), _partial(fs::path(target).concat(".part")), _sliceBytes(sliceBytes) {
    _in = ::open(_source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (_in < 0 || ::fstat(_in, &st) != 0) {
        Fail(errno == ENOENT ? "No such file: " + _source.string()
                             : "Cannot read " + _source.string() + ": " + std::strerror(errno));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail("Not a file: " + _source.string());
        return;
    }
    _size = static_cast<uint64_t>(st.st_size);
    std::error_code ec;
    fs::create_directories(_target.parent_path(), ec);
    if (ec) {
        Fail("Cannot create " + _target.parent_path().string() + ": " + ec.message());
        return;
    }
    _out = ::open(_partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_out < 0) {
        Fail("Cannot write " + _partial.string() + ": " + std::strerror(errno));
        return;
    }
    _world = engine::World::Current();
    if (!_world) {
        Fail("No frame loop is running to copy the file");
        return;
    }
    // Registered last, so Step runs only with both descriptors open; a constructor that failed
    // earlier leaves the stage id at 0 and nothing to remove.
    _stageId = _world->AddStage(engine::FrameStage::Poll, [this] { Step(); });
}

FolderCopy::~FolderCopy() {
    Dispose();
    StopPolling();
}

float FolderCopy::Progress() const {
    if (_status == Status::Done)
        return 1.0f;
    if (_size == 0)
        return 0.0f;
    // Held below 1 until the rename is done: an 8 MiB file in 4 MiB slices has all its bytes after
    // two steps, but only the third step reads the end and finishes.
    return static_cast<float>(std::min(static_cast<double>(_copied) / static_cast<double>(_size), 0.999));
}

void FolderCopy::Step() {
    if (_status != Status::Downloading)
        return;
    std::vector<char> buffer(std::min<size_t>(_sliceBytes, 1024 * 1024));
    size_t moved = 0;
    while (moved < _sliceBytes) {
        ssize_t n = ::read(_in, buffer.data(), std::min(buffer.size(), _sliceBytes - moved));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("Cannot read " + _source.string() + ": " + std::strerror(errno));
            return;
        }
        if (n == 0) {
            Finish();
            return;
        }
        // A write may take fewer bytes than offered, so the rest is offered again from the offset
        // reached.
        for (ssize_t off = 0; off < n;) {
            ssize_t w = ::write(_out, buffer.data() + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                Fail("Cannot write " + _partial.string() + ": " + std::strerror(errno));
                return;
            }
            off += w;
        }
        moved += static_cast<size_t>(n);
        _copied += static_cast<uint64_t>(n);
    }
}

void FolderCopy::Finish() {
    // Flushed before the rename, so that the final name does not stand for data that never reached
    // the disk.
    bool synced = ::fsync(_out) == 0;
    int closed = ::close(_out);
    // Cleared at once so that CloseFiles cannot close the descriptor a second time. That also
    // skips its unlink, so the error paths below remove the partial file themselves.
    _out = -1;
    if (!synced || closed != 0) {
        std::string why = std::strerror(errno);
        ::unlink(_partial.c_str());
        Fail("Cannot write " + _partial.string() + ": " + why);
        return;
    }
    if (::rename(_partial.c_str(), _target.c_str()) != 0) {
        std::string why = std::strerror(errno);
        ::unlink(_partial.c_str());
        Fail("Cannot move the download to " + _target.string() + ": " + why);
        return;
    }
    CloseFiles();
    _status = Status::Done;
    StopPolling();
}

void FolderCopy::Fail(const std::string& why) {
    CloseFiles();
    _error = why;
    _status = Status::Failed;
    StopPolling();
}

void FolderCopy::CloseFiles() {
    if (_in >= 0) {
        ::close(_in);
        _in = -1;
    }
    if (_out >= 0) {
        ::close(_out);
        _out = -1;
        ::unlink(_partial.c_str());
    }
}

void FolderCopy::Dispose() {
    if (_status == Status::Downloading)
        Fail("Download cancelled");
}

void FolderCopy::StopPolling() {
    // The stage runs this copy from the world's frame; a world that is already gone took it along.
    if (_stageId && _world && engine::World::Current() == _world)
        _world->RemoveStage(_stageId);
    _stageId = 0;
}

}  // namespace cueplay::loading
