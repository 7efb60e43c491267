/*
 * Chooses how a bundle travels from the address alone and hands the caller one object to poll,
 * whichever way was chosen. A web address goes to the platform's downloader, a file address to a
 * folder copy. When a local source or target path is unusable, the caller still gets an object,
 * one that has already failed, so refusals and broken transfers are handled by the same polling
 * code.
 */
#include "content/loading/ContentDownload.h"

#include "content/loading/ContentAddress.h"
#include "content/loading/FolderCopy.h"
#include "platform/storage/DataFolders.h"

namespace cueplay::loading {
namespace {

class WebDownload : public ContentDownload {
  public:
    WebDownload(std::string url, const std::string& relativePath)
        : _download(net::BackgroundDownload::Start(std::move(url), relativePath)) {}
    Status GetStatus() const override { return _download.GetStatus(); }
    float Progress() const override { return _download.Progress(); }
    const std::string& Error() const override { return _download.Error(); }
    void Dispose() override { _download.Dispose(); }

  private:
    net::BackgroundDownload _download;
};

// A download that could not start, with the reason.
class RefusedDownload : public ContentDownload {
  public:
    explicit RefusedDownload(std::string why) : _error(std::move(why)) {}
    // Failed from the first poll, so a loop waiting on Downloading ends at once and reads the
    // reason from Error.
    Status GetStatus() const override { return Status::Failed; }
    float Progress() const override { return 0.0f; }
    const std::string& Error() const override { return _error; }
    void Dispose() override {}

  private:
    std::string _error;
};

}  // namespace

std::unique_ptr<ContentDownload> ContentDownload::Start(const std::string& url,
                                                        const std::string& relativePath) {
    if (!ContentAddress::IsLocal(url))
        return std::make_unique<WebDownload>(url, relativePath);
    std::string why;
    std::filesystem::path source = ContentAddress::LocalPath(url, why);
    if (source.empty())
        return std::make_unique<RefusedDownload>("Cannot read " + url + ": " + why);
    // The copy writes straight to this path, so a relative path that leads outside the data folder
    // must stop here, before a file is touched.
    std::filesystem::path target = storage::DataFolders::Writable(relativePath);
    if (target.empty())
        return std::make_unique<RefusedDownload>("Refusing to download to '" + relativePath +
                                                 "': not a path inside the data folder");
    return std::make_unique<FolderCopy>(source, target);
}

}  // namespace cueplay::loading
