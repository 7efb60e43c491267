#include "platform/web/browser/BrowserPageBridge.h"

#include <emscripten.h>

#include <cstdlib>
#include <optional>

#include "platform/engine/Log.h"
#include "platform/web/PageScriptCall.h"

// clang-format off
// Calls a global function of the page with the arguments of a JSON array. Returns null when it
// ran, else a text saying why not (to be freed).
EM_JS(char*, cueplay_page_invoke, (const char* name, const char* argumentsJson), {
    const fn = UTF8ToString(name);
    let why = "";
    try {
        const target = window[fn];
        if (typeof target !== "function") why = "the page has no function " + fn;
        else target.apply(window, JSON.parse(UTF8ToString(argumentsJson)));
    } catch (e) {
        why = fn + " failed: " + (e && e.message ? e.message : String(e));
    }
    if (!why) return 0;
    const size = lengthBytesUTF8(why) + 1;
    const p = _malloc(size);
    stringToUTF8(why, p, size);
    return p;
});
// clang-format on

// The page's way in: a call of `method` on the application object `object` with one string.
extern "C" EMSCRIPTEN_KEEPALIVE void cueplay_page_call(const char* object, const char* method,
                                                       const char* argument) {
    if (auto* bridge = cueplay::web::PageBridge::Instance())
        bridge->Post(object ? object : "", method ? method : "", argument ? argument : "");
}

namespace cueplay::web {

void BrowserPageBridge::Evaluate(const std::string& script) {
    std::optional<PageScriptCall> call = PageScriptCall::Parse(script);
    if (!call) {
        // Not the page's text to see: it may carry learner data. Its length says enough.
        engine::Log::Error("Refused a script for the page that is not one function call (" +
                           std::to_string(script.size()) + " characters)");
        return;
    }
    if (char* why = cueplay_page_invoke(call->function.c_str(), call->ArgumentsJson().c_str())) {
        engine::Log::Error(std::string("The page's call failed: ") + why);
        std::free(why);
    }
}

}  // namespace cueplay::web
