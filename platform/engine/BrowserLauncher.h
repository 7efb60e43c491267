#pragma once

#include <string>

namespace cueplay::engine {

// Opens a web address in the desktop's browser. Only http:// and https:// addresses are opened:
// anything else (file:, javascript:, a program's name) is refused and logged. The desktop's opener
// ("xdg-open") is started directly with the address as its only argument, never through a shell,
// so nothing in the address can run as a command; the browser build opens a new tab, handing the
// address over as data.
class BrowserLauncher {
  public:
    // Whether `url` may be opened; `why` says what is wrong with one that may not.
    static bool IsOpenable(const std::string& url, std::string& why);
    // Starts the opener and returns without waiting for the browser; false (logged) when the
    // address is refused or the opener cannot be started.
    static bool Open(const std::string& url);
    // The program started with the address; "xdg-open" unless a test or a deployment names another.
    static void SetOpenerProgram(std::string program);
    static std::string OpenerProgram();

  private:
    // The platform's part: hand an address that passed the check to the browser.
    static bool Launch(const std::string& url);
};

}  // namespace cueplay::engine
