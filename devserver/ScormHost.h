#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devserver/ContentHost.h"
#include "devserver/MoodleStore.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace cueplay::devserver {

// The LMS side of a SCORM 1.2 package, as a Moodle SCORM activity runs one: a package uploaded for
// one of the site's SCORM activities (matched by its title) is unpacked and served below
// /scorm/<activity id>/content/, inside a page that offers the SCORM 1.2 API to it. The API's
// values are the activity's tracks in the store (attempt 1 of the activity's SCO), the same ones
// mod_scorm_get_scorm_user_data reads, so a package and the REST functions see one learner state.
//
//   /scorm/                      the hosted packages
//   /scorm/<id>/                 the activity's page (a login form first)
//   /scorm/login                 POST username, password, return
//   /scorm/<id>/content/<file>   the package's files
//   /scorm/<id>/api/commit       POST element=value pairs (the page's LMSCommit)
//
// The learner logs in with the site's password; the session is a random cookie for /scorm that
// scripts cannot read and other sites cannot send (HttpOnly, SameSite=Strict).
class ScormHost {
  public:
    static constexpr const char* SESSION_COOKIE = "cueplay_lms_session";

    ScormHost(MoodleStore& store, std::function<std::int64_t()> clock);
    ~ScormHost();
    ScormHost(const ScormHost&) = delete;
    ScormHost& operator=(const ScormHost&) = delete;

    // Unpacks the package and hosts it for the SCORM activity named like its organisation's title.
    bool AddPackage(const std::filesystem::path& zip, std::string& error);

    // Answers a request whose path starts with /scorm. `serve` sends a file of a content host.
    using ServeFile = std::function<void(const ContentHost&, const std::string& path)>;
    void Handle(const httplib::Request& req, httplib::Response& res, const std::string& path,
                const ServeFile& serve);

  private:
    struct Package {
        std::int64_t ScormId = 0;
        std::int64_t ScoId = 0;
        std::string Title;
        std::string Launch;
        ContentHost Files;
    };

    void LoginPage(httplib::Response& res, const std::string& returnTo, const std::string& problem);
    void Login(const httplib::Request& req, httplib::Response& res);
    void ActivityPage(httplib::Response& res, const Package& package, const UserRecord& user);
    void Commit(const httplib::Request& req, httplib::Response& res, const Package& package,
                const UserRecord& user);
    std::optional<UserRecord> SessionUser(const httplib::Request& req);

    MoodleStore& _store;
    std::function<std::int64_t()> _clock;
    std::filesystem::path _unpacked;  // removed with the host
    std::mutex _packageMutex;         // packages are only added; a found one stays where it is
    std::map<std::int64_t, Package> _packages;
    std::mutex _sessionMutex;
    std::map<std::string, std::int64_t> _sessions;  // cookie value -> user id
};

}  // namespace cueplay::devserver
