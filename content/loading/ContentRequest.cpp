/*
 * Lets the same calling code read a text from a web host or a local folder. The constructor
 * creates a web request only for non-local addresses, and whether that object exists decides in
 * each later call between forwarding to it and using the local fields. Those fields are filled by
 * Send, so it must finish before the results are read.
 */
#include "content/loading/ContentRequest.h"

#include "content/loading/ContentAddress.h"
#include "platform/storage/TextFile.h"

namespace cueplay::loading {

ContentRequest::ContentRequest(std::string url) : _url(std::move(url)) {
    if (!ContentAddress::IsLocal(_url))
        _web.reset(new core::SimpleWebRequest(core::SimpleWebRequest::Get(_url)));
}

ContentRequest ContentRequest::Get(std::string url) {
    return ContentRequest(std::move(url));
}

engine::Routine ContentRequest::Send() {
    if (_web) {
        co_await _web->SendWebRequest();
        co_return;
    }
    std::string why;
    std::filesystem::path file = ContentAddress::LocalPath(_url, why);
    if (file.empty()) {
        _localError = true;
        _localErrorText = "Cannot read " + _url + ": " + why;
        co_return;
    }
    // The file is read in one go, with no suspension, so a large one holds up the frame.
    storage::ReadResult read = storage::TextFile::ReadText(file);
    switch (read.Status) {
        case storage::ReadResult::Outcome::Ok:
            // Stands in for a web success, so callers that test for 400 and above need no local
            // case.
            _localStatus = 200;
            _localBody = std::move(read.Text);
            break;
        case storage::ReadResult::Outcome::NotFound:
            _localError = true;
            _localErrorText = "No such file: " + file.string();
            break;
        case storage::ReadResult::Outcome::Failed:
            _localError = true;
            _localErrorText = "Cannot read " + file.string() + ": " + read.Error;
            break;
    }
}

bool ContentRequest::IsNetworkError() const {
    return _web ? _web->IsNetworkError() : _localError;
}

const std::string& ContentRequest::Error() const {
    return _web ? _web->Error() : _localErrorText;
}

long ContentRequest::Status() const {
    return _web ? _web->Status() : _localStatus;
}

std::string ContentRequest::Response() const {
    return _web ? _web->Response() : _localBody;
}

}  // namespace cueplay::loading
