/*
 * Checks what survives when the development server stops, restarts or gets a different seed. Most
 * tests open a database file in their own TempDir and call StartServer on the same path again,
 * passing an empty seed when the data has to come from the file alone. Others stop and start the
 * same server object, try to share its port, or search the stored bytes for passwords and tokens.
 */
#include <fstream>
#include <iterator>

#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

using Persistence = ServerFixture;

TEST_F(Persistence, TheSiteSurvivesARestartOnTheSameFile) {
    TempDir dir;
    std::string db = dir.File("site.sqlite");
    StartServer(db);
    std::string token = Login();
    Call(token, "mod_scorm_insert_scorm_tracks",
         {{"attempt", "1"},
          {"scoid", "2"},
          {"tracks[0][element]", "cmi.suspend_data"},
          {"tracks[0][value]", "kept"}});

    // No seed this time: everything comes from the file.
    StartServer(db, "");
    EXPECT_EQ(Call(token, "mod_scorm_get_scorm_attempt_count", {{"scormid", "1"}, {"userid", "3"}})
                  .Json()["attemptscount"],
              1);
    EXPECT_EQ(Login(), token);  // the same token again after the restart
    auto data = Call(token, "mod_scorm_get_scorm_user_data", {{"scormid", "1"}, {"attempt", "1"}}).Json();
    bool found = false;
    // Entry 1 is the second SCO, the one with id 2 that the track was written to.
    for (const auto& e : data["data"][1]["userdata"])
        found = found || (e["element"] == "cmi.suspend_data" && e["value"] == "kept");
    EXPECT_TRUE(found);

    // Seeding again adds nothing twice and keeps what learners wrote.
    StartServer(db);
    // Student1 still has one course, two SCOs and one attempt; a seed that inserted its rows again
    // would raise these numbers.
    auto courses = Call(token, "core_enrol_get_users_courses", {{"userid", "3"}}).Json();
    EXPECT_EQ(courses.size(), 1u);
    EXPECT_EQ(Call(token, "mod_scorm_get_scorm_scoes", {{"scormid", "1"}}).Json()["scoes"].size(), 2u);
    EXPECT_EQ(Call(token, "mod_scorm_get_scorm_attempt_count", {{"scormid", "1"}, {"userid", "3"}})
                  .Json()["attemptscount"],
              1);
}

TEST_F(Persistence, AnOutageOnTheSamePortKeepsTheSite) {
    std::string token = Login();
    int port = _server->Port();
    _server->Stop();
    // Status 0 means that no HTTP answer arrived at all.
    EXPECT_EQ(Call(token, "core_webservice_get_site_info").Status, 0);  // nobody listening
    std::string error;
    // Restarting the same object has to bring back both its port and its data, since the token
    // from before the stop is used again below.
    ASSERT_TRUE(_server->Start(error)) << error;
    EXPECT_EQ(_server->Port(), port);
    EXPECT_EQ(Call(token, "core_webservice_get_site_info").Json()["userid"], 3);
}

TEST_F(Persistence, ASecondServerCannotTakeTheSamePort) {
    DevServerOptions options;
    options.Port = _server->Port();
    DevServer second(options);
    std::string error;
    EXPECT_FALSE(second.Start(error));
    EXPECT_NE(error.find("is the port in use?"), std::string::npos) << error;
    // The failed start must leave the first server answering.
    EXPECT_FALSE(Login().empty());
}

TEST_F(Persistence, TheFileHoldsNoPasswordOrToken) {
    TempDir dir;
    std::string db = dir.File("site.sqlite");
    StartServer(db);
    std::string token = Login();
    std::string certificate = Login("student1", PASSWORD, "certificate");
    // The server is stopped and destroyed first, so its writes are finished before the files are
    // read.
    _server->Stop();
    _server.reset();
    std::string bytes;
    // SQLite's write-ahead log can hold recent changes that are not yet in the main file, so both
    // are searched. If there is no such log, the stream yields nothing.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(db + suffix, std::ios::binary);
        bytes += std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Searching empty data would find nothing and let the checks below pass for no reason.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(PASSWORD), std::string::npos);
    EXPECT_EQ(bytes.find(OTHER_PASSWORD), std::string::npos);
    EXPECT_EQ(bytes.find(token), std::string::npos);
    EXPECT_EQ(bytes.find(certificate), std::string::npos);
}

TEST_F(Persistence, AChangedPasswordInTheSeedTakesEffect) {
    TempDir dir;
    std::string db = dir.File("site.sqlite");
    StartServer(db);
    std::string old = Login();
    std::string seed = SEED;
    // Only the first occurrence is replaced, which has to be student1's password in the seed.
    seed.replace(seed.find(PASSWORD), std::string(PASSWORD).size(), "new-password");
    StartServer(db, seed);
    // A refused login returns an empty token.
    EXPECT_EQ(Login(), "");
    std::string fresh = Login("student1", "new-password");
    EXPECT_FALSE(fresh.empty());
    EXPECT_NE(fresh, old);
    // Changing the password also ends the tokens handed out under the old one.
    EXPECT_EQ(Call(old, "core_webservice_get_site_info").Json()["errorcode"], "invalidtoken");
}

}  // namespace
}  // namespace cueplay::devserver::testing
