#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "devserver/DevServer.h"
#include "devserver/FormParams.h"
#include "platform/engine/Log.h"

namespace cueplay::devserver::testing {

// Two learners in one course with one SCORM activity (organisation row, then the index.html SCO),
// a second course with its own activity, and an outsider enrolled nowhere.
extern const char* const SEED;
inline constexpr const char* PASSWORD = "Pa55/word+&=";  // characters a form must encode
inline constexpr const char* OTHER_PASSWORD = "second-learner-pw";

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }
    std::string File(const std::string& name) const { return (_path / name).string(); }

  private:
    std::filesystem::path _path;
};

struct HttpResult {
    int Status = 0;  // 0: no answer at all
    std::string Body;
    std::string ContentType;
    nlohmann::ordered_json Json() const { return nlohmann::ordered_json::parse(Body, nullptr, false); }
};

// A server on an ephemeral loopback port with a clock the test sets, and a client speaking to it.
class ServerFixture : public ::testing::Test {
  public:
    static std::string Encode(const ParamList& params);

  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the server; `seed` may be empty to start from what the database holds.
    void StartServer(const std::string& databasePath = ":memory:", const std::string& seed = SEED,
                     const std::string& contentDir = "");

    // SEED with more members in its "site" object, e.g. "\"debugging\": true".
    static std::string SeedWithSite(const std::string& members);

    HttpResult Post(const std::string& path, const ParamList& params);
    HttpResult Get(const std::string& pathAndQuery, const httplib::Headers& headers = {});

    // A token for the user, or "" when the endpoint refused.
    std::string Login(const std::string& username = "student1", const std::string& password = PASSWORD,
                      const std::string& service = "moodle_mobile_app");
    // A REST call in JSON with the base parameters first, then `params`.
    HttpResult Call(const std::string& token, const std::string& function, const ParamList& params = {});

    std::atomic<std::int64_t> _now{1767000000};
    std::vector<std::string> _issuedTokens;  // every token a test received; none may reach the log
    std::unique_ptr<DevServer> _server;
    engine::LogCapture _logs;
};

}  // namespace cueplay::devserver::testing
