#pragma once

#include <memory>
#include <string>

#include "core/SimpleWebRequest.h"
#include "platform/engine/Routine.h"

namespace cueplay::loading {

// A GET of one text below the content host, awaited in a routine like a SimpleWebRequest: over
// HTTP through one, from a file:// folder by reading the file. A file that is missing or cannot be
// read counts as a network error, since no answer came.
class ContentRequest {
  public:
    static ContentRequest Get(std::string url);

    ContentRequest(ContentRequest&&) = default;
    ContentRequest& operator=(ContentRequest&&) = default;

    engine::Routine Send();

    bool IsNetworkError() const;
    const std::string& Error() const;
    // The HTTP status; 200 for a file that was read, 0 when no answer came.
    long Status() const;
    // The body as UTF-8 text.
    std::string Response() const;

  private:
    explicit ContentRequest(std::string url);

    std::string _url;
    std::unique_ptr<core::SimpleWebRequest> _web;
    bool _localError = false;
    long _localStatus = 0;
    std::string _localErrorText;
    std::string _localBody;
};

}  // namespace cueplay::loading
