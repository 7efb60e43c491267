#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cueplay::devserver {

// One way of answering badly, as broken sites, the proxies in front of them and poor networks do.
struct Fault {
    enum class Kind {
        Refuse,       // the request reaches a port nobody listens on (a 307 there, which a client
                      // follows into a refused connection; stopping the server refuses them all)
        Stall,        // accept the request and say nothing until the fault is cleared
        HttpError,    // an error page with `Status`
        MoodleError,  // Moodle's error answer with `ErrorCode`, in HTTP 200 as Moodle sends it
        Truncate,     // the real answer, cut off halfway with the connection closed
        Garbage,      // HTTP 200 with bytes that are no answer at all
        Redirect,     // `Status` (301, 302, 303, 307, 308) to the same resource under "/moved"
    };

    Kind Type = Kind::HttpError;
    int Status = 500;
    std::string ErrorCode;
    int Times = -1;  // how many matching requests it spoils; -1: every one until cleared

    static Fault Refuse() { return {Kind::Refuse, 307, {}, -1}; }
    static Fault Stall() { return {Kind::Stall, 0, {}, -1}; }
    static Fault Http(int status) { return {Kind::HttpError, status, {}, -1}; }
    static Fault Moodle(std::string errorCode) { return {Kind::MoodleError, 200, std::move(errorCode), -1}; }
    static Fault Cut() { return {Kind::Truncate, 200, {}, -1}; }
    static Fault Junk() { return {Kind::Garbage, 200, {}, -1}; }
    static Fault Moved(int status) { return {Kind::Redirect, status, {}, -1}; }
    Fault Once() const {
        Fault f = *this;
        f.Times = 1;
        return f;
    }

    static const char* Name(Kind kind);
};

// The faults a test has asked the server for, by request. Shared by the server's threads.
class FaultPlan {
  public:
    // Where a redirecting fault sends a request; requests below it are always served normally.
    static constexpr std::string_view MOVED_PREFIX = "/moved";
    // A stalled request is let go after this long even if nobody clears the fault.
    static constexpr std::chrono::seconds STALL_LIMIT{60};

    // `target`: a web-service function name, or a path ("/login/token.php", a content file); a
    // path ending in "/" covers everything below it.
    void Add(std::string target, Fault fault);
    // Serves everything normally again and lets stalled requests go (returning once they have).
    void Clear();
    // Lets stalled requests go and holds no more until Reopen (the server is stopping), without
    // clearing the plan.
    void Release();
    void Reopen();

    // The fault for a request, counted against its `Times`; none when it is served normally.
    std::optional<Fault> Take(std::string_view path, std::string_view function);
    // Holds the calling request until Clear, Release or STALL_LIMIT.
    void Stall();
    // Requests that are being held now.
    int Stalled() const;

  private:
    struct Rule {
        std::string Target;
        Fault Spec;
    };
    mutable std::mutex _mutex;
    std::condition_variable _released;
    std::vector<Rule> _rules;
    std::uint64_t _generation = 0;
    int _stalled = 0;
    bool _holding = true;
};

}  // namespace cueplay::devserver
