#pragma once

#include <string>

#include "platform/web/PageBridge.h"

namespace cueplay::web {

// The hosting page of the browser build. A script text for the page is carried out as the one
// function call it must be (PageScriptCall), never handed to the page's script compiler; anything
// else is refused and logged. The page calls in through cueplay_page_call (see its script).
class BrowserPageBridge final : public PageBridge {
  public:
    void Evaluate(const std::string& script) override;
};

}  // namespace cueplay::web
