#include <emscripten.h>

#include "platform/engine/BrowserLauncher.h"
#include "platform/engine/Log.h"

namespace cueplay::engine {

// The address reaches the page as a string argument, never as script text.
bool BrowserLauncher::Launch(const std::string& url) {
    int opened = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") != = null ? 1 : 0; },
                            url.c_str());
    if (!opened)
        Log::Error("Could not open '" + url + "' in the browser: the page refused a new window");
    return opened != 0;
}

}  // namespace cueplay::engine
