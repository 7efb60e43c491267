#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace cueplay::net {

// A file fetched in the background to a path inside the writable data folder, on the world's
// HttpClient. The bytes go to "<target>.part" and are renamed onto the target only after the
// whole body arrived and reached the disk, so an interrupted, failed or cancelled download never
// leaves a file under the final name (and never replaces a good older copy). A pollable.
class BackgroundDownload {
  public:
    enum class Status { Downloading, Done, Failed };

    // `relativePath` uses "/" and must stay inside the writable folder; missing folders are made.
    static BackgroundDownload Start(std::string url, const std::string& relativePath);

    BackgroundDownload();
    BackgroundDownload(BackgroundDownload&&) noexcept;
    BackgroundDownload& operator=(BackgroundDownload&&) noexcept;
    BackgroundDownload(const BackgroundDownload&) = delete;
    BackgroundDownload& operator=(const BackgroundDownload&) = delete;
    ~BackgroundDownload();  // disposes

    Status GetStatus() const;
    bool IsDone() const { return GetStatus() != Status::Downloading; }
    // 0..1; stays below 1 until the file is in place. 0 throughout when the server sends no size.
    float Progress() const;
    const std::string& Error() const;
    const std::filesystem::path& Path() const;

    // Cancels a running download (its partial file is removed) and releases it. The status reads
    // Failed with "Download cancelled" afterwards if it was still running.
    void Dispose();

    // For the benchmark and tuning: the receive buffer handed to libcurl.
    static constexpr long RECEIVE_BUFFER_BYTES = 512 * 1024;

  private:
    class FileTransfer;
    explicit BackgroundDownload(std::shared_ptr<FileTransfer> transfer);
    std::shared_ptr<FileTransfer> _transfer;
};

}  // namespace cueplay::net
