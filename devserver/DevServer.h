#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "devserver/FaultPlan.h"
#include "devserver/MoodleStore.h"
#include "devserver/RequestJournal.h"
#include "devserver/Seed.h"

namespace cueplay::devserver {

struct DevServerOptions {
    std::string DatabasePath = ":memory:";  // a file keeps the site across restarts
    std::string ContentDir;                 // empty: no static content
    std::string BindAddress = "127.0.0.1";
    int Port = 0;                         // 0: any free port (see Port() once started)
    std::string JournalPath;              // empty: the journal stays in memory
    std::function<std::int64_t()> Clock;  // Unix seconds; the system clock when empty
    // Not empty: the server only redirects, every request to this base address with its path and
    // query, as a site's http:// address or its name without "www." does.
    std::string RedirectTo;
    int RedirectStatus = 301;
};

// `cueplay serve`: a Moodle web-service stand-in (token endpoint, REST endpoint) and a static content
// host on one HTTP port, answering like a real Moodle site. Requests are served on the server's own
// threads; everything here may be called from any thread.
class DevServer {
  public:
    explicit DevServer(DevServerOptions options = {});
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Opens the database (Start does it too).
    bool Open(std::string& error);
    bool ApplySeed(const Seed& seed, std::string& error);
    bool ApplySeedFile(const std::string& path, std::string& error);
    // Hosts a SCORM 1.2 package for the site's SCORM activity named like it (after the seed),
    // below /scorm/<activity id>/ (see ScormHost).
    bool AddPackage(const std::string& path, std::string& error);

    // Binds and starts serving; returns once requests are accepted. After Stop() the server may be
    // started again (on the same port, to model an outage) with its site as it was.
    bool Start(std::string& error);
    void Stop();
    bool IsRunning() const;

    int Port() const;
    // "http://127.0.0.1:PORT/": the value for both "moodle-url" and "content-host-url".
    std::string BaseUrl() const;

    // From now on the function answers with this Moodle error code instead of running (for tests of
    // clients that must survive a failing site); an empty code lets it run again.
    void FailFunction(const std::string& function, const std::string& errorCode);
    // From now on requests for `target` (a web-service function, or a path; see FaultPlan::Add)
    // are answered badly in the way `fault` says.
    void Misbehave(const std::string& target, Fault fault);
    // Every request is served normally again; stalled ones are let go.
    void BehaveAgain();
    // Requests held by a stall fault now.
    int StalledRequests() const;

    RequestJournal& Journal();
    MoodleStore& Store();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace cueplay::devserver
