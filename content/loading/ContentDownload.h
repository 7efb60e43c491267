#pragma once

#include <memory>
#include <string>

#include "platform/net/BackgroundDownload.h"

namespace cueplay::loading {

// A bundle fetched in the background from the content host to a path inside the writable data
// folder: over HTTP by the platform's downloader, from a file:// folder by a copy that moves a
// slice per frame. Either way the bytes go to "<target>.part" and reach the final name only when
// complete, and Dispose cancels a running transfer and removes its partial file. A pollable.
class ContentDownload {
  public:
    using Status = net::BackgroundDownload::Status;

    static std::unique_ptr<ContentDownload> Start(const std::string& url, const std::string& relativePath);

    virtual ~ContentDownload() = default;
    virtual Status GetStatus() const = 0;
    bool IsDone() const { return GetStatus() != Status::Downloading; }
    // 0..1, below 1 until the file is in place.
    virtual float Progress() const = 0;
    virtual const std::string& Error() const = 0;
    virtual void Dispose() = 0;
};

}  // namespace cueplay::loading
