/*
 * Provides the sample site and the helpers with which tests run a `DevServer` and talk to it over
 * HTTP. `StartServer` builds the server, applies the seed and only then starts it; another call
 * replaces the running server. `Login` and `Call` go through `Post`, and `Login` remembers the
 * tokens it receives. `TearDown` stops the server and then searches the collected log for those
 * tokens and the seed's passwords.
 */
#include "tests/devserver/ServerFixture.h"

#include <unistd.h>

#include "devserver/Seed.h"

namespace cueplay::devserver::testing {

// Tests depend on these names and on the order, since the first activity is addressed as number 1.
// The first password contains characters that a form body must escape, so logging in as student1
// also exercises `Encode`. The outsider is enrolled in no course.
const char* const SEED = R"json({
  "site": {"name": "Loopback Test Moodle", "certificate_validity_days": 100, "certificate_notice_days": 10},
  "users": [
    {"username": "student1", "password": "Pa55/word+&=", "fullname": "Sam Student"},
    {"username": "student2", "password": "second-learner-pw", "fullname": "Kim Other"},
    {"username": "outsider", "password": "outsider-pw", "fullname": "Olive Outsider"},
    {"username": "manager", "password": "manager-pw", "fullname": "Max Manager", "siteadmin": true}
  ],
  "courses": [
    {"shortname": "LOOPSCORM", "fullname": "Loopback SCORM Course", "idnumber": "LOOP-001",
     "users": ["student1", "student2"],
     "scorms": [{"name": "Loopback SCORM 1.2 Activity", "organization": "ORG-LOOP",
                 "organization_title": "Loopback SCORM Organization",
                 "scoes": [{"identifier": "ITEM-LOOP-1", "title": "Loopback SCO One", "launch": "index.html",
                            "masteryscore": 80}]}]},
    {"shortname": "OTHER", "fullname": "Another Course", "summary": "Not the Loopback SCORM Course",
     "users": ["student2"], "scorms": [{"name": "Other Module"}]}
  ]
})json";

TempDir::TempDir() {
    auto base = std::filesystem::temp_directory_path();
    for (int i = 0;; ++i) {
        _path = base / ("cueplay-devserver-" + std::to_string(::getpid()) + "-" + std::to_string(i));
        // Returns false when the directory already exists, and the loop then tries the next
        // number. Other errors throw, so the loop cannot spin on a directory that cannot be
        // created.
        if (std::filesystem::create_directory(_path))
            break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code reports a failed removal without throwing out of the
    // destructor.
    std::filesystem::remove_all(_path, ec);
}

void ServerFixture::SetUp() {
    StartServer();
}

void ServerFixture::TearDown() {
    // Stopping first means the log is read after the server has finished, with its shutdown lines
    // included.
    if (_server)
        _server->Stop();
    _server.reset();
    // Whatever the test did, no log line carries a password or a token.
    for (const auto& entry : _logs.Entries()) {
        for (const char* secret : {PASSWORD, OTHER_PASSWORD, "outsider-pw", "manager-pw"})
            EXPECT_EQ(entry.Text.find(secret), std::string::npos) << entry.Text;
        for (const auto& token : _issuedTokens)
            EXPECT_EQ(entry.Text.find(token), std::string::npos) << entry.Text;
    }
}

void ServerFixture::StartServer(const std::string& databasePath, const std::string& seed,
                                const std::string& contentDir) {
    // The old server is gone before the new one is built, so a restart on the same database path
    // does not have two servers holding it.
    if (_server)
        _server->Stop();
    _server.reset();
    DevServerOptions options;
    options.DatabasePath = databasePath;
    options.ContentDir = contentDir;
    // Reads `_now` at each call, so a test can move the time while the server runs. It captures
    // the fixture, which must outlive the server.
    options.Clock = [this] { return _now.load(); };
    _server = std::make_unique<DevServer>(options);
    std::string error;
    // With an empty seed the server starts on whatever the database already holds.
    if (!seed.empty()) {
        Seed parsed;
        ASSERT_TRUE(SeedFile::Parse(seed, parsed, error)) << error;
        ASSERT_TRUE(_server->ApplySeed(parsed, error)) << error;
    }
    ASSERT_TRUE(_server->Start(error)) << error;
}

std::string ServerFixture::SeedWithSite(const std::string& members) {
    std::string seed = SEED;
    const std::string site = "\"site\": {";
    // Inserts right after the opening brace, so `"a": 1` yields `{"a": 1, "name": ...`. The added
    // comma is valid because the site object in the seed has members of its own.
    seed.insert(seed.find(site) + site.size(), members + ", ");
    return seed;
}

std::string ServerFixture::Encode(const ParamList& params) {
    std::string body;
    for (const auto& [name, value] : params) {
        if (!body.empty())
            body += '&';
        // Names are encoded too, since some contain brackets, such as tracks[0][element].
        body += httplib::detail::encode_query_param(name) + "=" + httplib::detail::encode_query_param(value);
    }
    return body;
}

HttpResult ServerFixture::Post(const std::string& path, const ParamList& params) {
    httplib::Client client("127.0.0.1", _server->Port());
    auto res = client.Post(path.c_str(), Encode(params), "application/x-www-form-urlencoded");
    // A request without an answer gives a default result instead of failing the test here.
    if (!res)
        return {};
    return HttpResult{res->status, res->body, res->get_header_value("Content-Type")};
}

HttpResult ServerFixture::Get(const std::string& pathAndQuery, const httplib::Headers& headers) {
    httplib::Client client("127.0.0.1", _server->Port());
    auto res = client.Get(pathAndQuery.c_str(), headers);
    if (!res)
        return {};
    return HttpResult{res->status, res->body, res->get_header_value("Content-Type")};
}

std::string ServerFixture::Login(const std::string& username, const std::string& password,
                                 const std::string& service) {
    auto answer =
        Post("/login/token.php", {{"username", username}, {"password", password}, {"service", service}});
    auto json = answer.Json();
    // A refused login returns an empty string, which leaves it to the test to decide whether that
    // was expected.
    if (!json.is_object() || !json.contains("token"))
        return "";
    _issuedTokens.push_back(json["token"]);
    return _issuedTokens.back();
}

HttpResult ServerFixture::Call(const std::string& token, const std::string& function,
                               const ParamList& params) {
    ParamList all = {{"wstoken", token}, {"wsfunction", function}, {"moodlewsrestformat", "json"}};
    all.insert(all.end(), params.begin(), params.end());
    return Post("/webservice/rest/server.php", all);
}

}  // namespace cueplay::devserver::testing
