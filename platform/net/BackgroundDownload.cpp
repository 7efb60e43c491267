/*
 * Streams an HTTP body straight to disk and gives it its final name only once it is complete.
 * Start opens the partial file and hands the transfer to the HttpClient, which calls OnData as
 * bytes arrive and OnFinished at the end. The handle and the client share the transfer, so the
 * getters simply read what those calls left in it. Errors before, during and after the network
 * part all pass through Fail, and callers learn of them by polling.
 */
#include "platform/net/BackgroundDownload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/net/HttpClient.h"
#include "platform/net/Transfer.h"
#include "platform/storage/DataFolders.h"

namespace cueplay::net {

namespace fs = std::filesystem;

class BackgroundDownload::FileTransfer : public detail::Transfer {
  public:
    fs::path target;
    fs::path partial;
    // -1 whenever no file is open; Discard relies on this.
    int fd = -1;
    off_t written = 0;
    off_t flushed = 0;
    static constexpr off_t FLUSH_STEP = 8 * 1024 * 1024;
    BackgroundDownload::Status state = BackgroundDownload::Status::Downloading;

    ~FileTransfer() override { Discard(); }

    bool Open(std::string& why) {
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) {
            why = "cannot create " + target.parent_path().string() + ": " + ec.message();
            return false;
        }
        fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            why = "cannot write " + partial.string() + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    bool OnData(std::string_view bytes) override {
        while (!bytes.empty()) {
            // write may take fewer bytes than asked: if 60 of 100 are written, the loop goes round
            // again with the other 40.
            ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Returning false makes libcurl stop with a write error, and the client then
                // copies sinkError into error before OnFinished runs.
                sinkError = "cannot write " + partial.string() + ": " + std::strerror(errno);
                return false;
            }
            bytes.remove_prefix(static_cast<size_t>(n));
            written += static_cast<off_t>(n);
        }
        // Start writeback as the data arrives, without waiting for it, so the fsync before the
        // rename finds little left to do instead of a whole bundle.
        if (written - flushed >= FLUSH_STEP) {
#ifndef __EMSCRIPTEN__  // the browser's files are in memory: nothing to write back
            ::sync_file_range(fd, flushed, written - flushed, SYNC_FILE_RANGE_WRITE);
#endif
            // The next range starts here: a first flush at 8,400,000 bytes is followed by one once
            // written reaches 16,788,608.
            flushed = written;
        }
        return true;
    }

    // Also runs from inside HttpClient::Cancel. Both tests are needed: an HTTP 404 sets error but
    // leaves networkError false.
    void OnFinished() override {
        if (networkError || !error.empty()) {
            Fail(error);
            return;
        }
        // Without the fsync, a power cut could leave the final name on a file whose data never
        // reached the disk.
        bool synced = ::fsync(fd) == 0;
        int closed = ::close(fd);
        // Cleared before the check so that Discard cannot close the same descriptor number twice.
        fd = -1;
        if (!synced || closed != 0) {
            Fail("cannot write " + partial.string() + ": " + std::strerror(errno));
            return;
        }
        if (::rename(partial.c_str(), target.c_str()) != 0) {
            Fail("cannot move the download to " + target.string() + ": " + std::strerror(errno));
            return;
        }
        state = BackgroundDownload::Status::Done;
    }

    void Fail(const std::string& why) {
        Discard();
        error = why.empty() ? "Download failed" : why;
        state = BackgroundDownload::Status::Failed;
    }

    // Does nothing while fd is -1, so the destructor may call it again after Fail.
    void Discard() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
            ::unlink(partial.c_str());
        }
    }
};

namespace {
const std::string NO_ERROR;
const fs::path NO_PATH;
}  // namespace

BackgroundDownload::BackgroundDownload() = default;
BackgroundDownload::BackgroundDownload(std::shared_ptr<FileTransfer> transfer)
    : _transfer(std::move(transfer)) {}
BackgroundDownload::BackgroundDownload(BackgroundDownload&&) noexcept = default;

// The download held so far is cancelled first; the self check keeps an object from cancelling its
// own.
BackgroundDownload& BackgroundDownload::operator=(BackgroundDownload&& other) noexcept {
    if (this != &other) {
        Dispose();
        _transfer = std::move(other._transfer);
    }
    return *this;
}

BackgroundDownload::~BackgroundDownload() {
    Dispose();
}

BackgroundDownload BackgroundDownload::Start(std::string url, const std::string& relativePath) {
    auto t = std::make_shared<FileTransfer>();
    t->options.url = std::move(url);
    // Keeps a server's error page from being stored as the file.
    t->options.failOnHttpError = true;
    // The file is stored as the server sends it: no transparent decoding of a compressed body.
    t->options.acceptCompressed = false;
    t->options.receiveBufferBytes = RECEIVE_BUFFER_BYTES;
    t->target = storage::DataFolders::Writable(relativePath);
    // Wrapped before the first check, so each early return gives the caller a handle that reads
    // Failed with its reason.
    BackgroundDownload download(t);
    std::string why;
    if (t->target.empty()) {
        t->Fail("Refusing to download to '" + relativePath + "': not a path inside the data folder");
        return download;
    }
    // "a/b.zip" becomes "a/b.zip.part", in the same folder, so the rename need not cross file
    // systems.
    t->partial = fs::path(t->target).concat(".part");
    if (!t->Open(why)) {
        t->Fail(why);
        return download;
    }
    HttpClient* client = HttpClient::Instance();
    if (!client) {
        t->Fail("No network service is running");
        return download;
    }
    client->Start(t);
    return download;
}

// An empty or moved-from handle reads Failed, which ends a caller's polling loop.
BackgroundDownload::Status BackgroundDownload::GetStatus() const {
    return _transfer ? _transfer->state : Status::Failed;
}

float BackgroundDownload::Progress() const {
    if (!_transfer)
        return 0.0f;
    if (_transfer->state == Status::Done)
        return 1.0f;
    if (_transfer->bytesTotal <= 0.0)
        return 0.0f;
    double p = _transfer->bytesNow / _transfer->bytesTotal;
    // With 1000 of 1000 bytes received this gives 0.999, since the sync and rename are still to
    // come.
    return static_cast<float>(std::min(p, 0.999));
}

const std::string& BackgroundDownload::Error() const {
    return _transfer ? _transfer->error : NO_ERROR;
}

const fs::path& BackgroundDownload::Path() const {
    return _transfer ? _transfer->target : NO_PATH;
}

void BackgroundDownload::Dispose() {
    if (!_transfer)
        return;
    if (_transfer->state == Status::Downloading) {
        if (HttpClient* client = HttpClient::Existing(); client && _transfer->handle)
            client->Cancel(*_transfer, "Download cancelled");
        // Cancel has already set Failed through OnFinished; this covers the case where no client
        // was there to do it.
        if (_transfer->state == Status::Downloading)
            _transfer->Fail("Download cancelled");
    }
}

}  // namespace cueplay::net
