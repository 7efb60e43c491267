/*
 * Decides whether a web address may be opened and passes accepted ones to the platform's Launch.
 * Open runs the check first, logs a refusal with its reason, and logs success only after Launch
 * returns true. The opener's name is shared by the whole process and is read and replaced under
 * one mutex.
 */
#include "platform/engine/BrowserLauncher.h"

#include <cctype>
#include <mutex>

#include "platform/engine/Log.h"

namespace cueplay::engine {
namespace {

std::mutex& OpenerMutex() {
    static std::mutex m;
    return m;
}

std::string& Opener() {
    static std::string program = "xdg-open";
    return program;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    // Only the text is lowered, so the prefix must be given in lower case.
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

}  // namespace

bool BrowserLauncher::IsOpenable(const std::string& url, std::string& why) {
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else {
        why = "only http:// and https:// addresses are opened";
        return false;
    }
    for (unsigned char c : url) {
        // A browser would quietly drop or re-encode these; an address carrying them was not typed by
        // anyone who meant well.
        if (c < 0x20 || c == 0x7f || c == ' ') {
            why = "the address holds a blank or a control character";
            return false;
        }
    }
    if (hostStart >= url.size() || url[hostStart] == '/' || url[hostStart] == '?' || url[hostStart] == '#') {
        why = "the address names no host";
        return false;
    }
    return true;
}

void BrowserLauncher::SetOpenerProgram(std::string program) {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    // An empty name restores the default opener.
    Opener() = program.empty() ? std::string("xdg-open") : std::move(program);
}

std::string BrowserLauncher::OpenerProgram() {
    std::lock_guard<std::mutex> lock(OpenerMutex());
    // The returned copy is made while the lock is held, so a later change cannot affect it.
    return Opener();
}

bool BrowserLauncher::Open(const std::string& url) {
    std::string why;
    if (!IsOpenable(url, why)) {
        Log::Error("Refusing to open '" + url + "' in the browser: " + why);
        return false;
    }
    if (!Launch(url))
        return false;
    Log::Info("Opened in the browser: " + url);
    return true;
}

}  // namespace cueplay::engine
