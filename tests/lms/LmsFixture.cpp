/*
 * Gives tests a complete loop on this machine: a development server with a seeded site, and a
 * player world whose communicator is configured to talk to it. The server starts first because the
 * player's configuration file carries its address. Tests start routines through Run, which steps
 * the world until they are done, and then compare what the server recorded in its journal and
 * store. On the way out, the collected log is searched for passwords and tokens.
 */
#include "tests/lms/LmsFixture.h"

#include "core/ConfigFile.h"
#include "devserver/Seed.h"
#include "platform/net/HttpClient.h"
#include "scoring/SuspendData.h"

namespace cueplay::lms::testing {

// Much of this data sets traps. The password of student1, which PASSWORD must equal, has
// characters that break a login if they are not encoded. OTHER stands before LOOPSCORM and
// mentions it in its summary, so a plain text search finds the wrong course. "Pump Module"
// launches start.html and so has no SCO id, while PUMPEN's launch only contains index.html.
const char* const SEED = R"json({
  "site": {"name": "Loopback Test Moodle"},
  "users": [
    {"username": "student1", "password": "Pa55 w/rd+&=%ü", "fullname": "Sam Student"},
    {"username": "student2", "password": "second-learner-pw", "fullname": "Kim Other"},
    {"username": "outsider", "password": "outsider-pw", "fullname": "Olive Outsider"},
    {"username": "lonely", "password": "lonely-pw", "fullname": "Lee Lonely"}
  ],
  "courses": [
    {"shortname": "OTHER", "fullname": "Another Course", "summary": "Read LOOPSCORM first",
     "users": ["student1", "student2"], "scorms": [{"name": "Other Module"}]},
    {"shortname": "LOOPSCORM", "fullname": "Loopback SCORM Course", "idnumber": "LOOP-001",
     "users": ["student1", "student2"],
     "scorms": [{"name": "Valve Basics", "organization": "ORG-LOOP",
                 "scoes": [{"identifier": "ITEM-1", "title": "Valve SCO", "launch": "index.html"}]},
                {"name": "Pump Module",
                 "scoes": [{"identifier": "ITEM-2", "title": "Pump SCO", "launch": "start.html"}]}]},
    {"shortname": "EMPTY", "fullname": "Course Without Modules", "users": ["lonely"], "scorms": []},
    {"shortname": "PUMPEN", "fullname": "Pumpenkurs", "users": ["student1"],
     "scorms": [{"name": "Überprüfung der Pumpe",
                 "scoes": [{"identifier": "ITEM-3", "title": "Prüfung", "launch": "content/index.html"}]}]}
  ]
})json";

void LmsTest::SetUp() {
    StartServer();
    StartPlayer();
}

void LmsTest::TearDown() {
    StopPlayer();
    std::vector<std::string> secrets = {PASSWORD, OTHER_PASSWORD, "outsider-pw", "lonely-pw"};
    if (_server) {
        for (const auto& entry : _server->Journal().Entries()) {
            // An empty token would be found in any log line and fail the test for nothing.
            if (const std::string* token = entry.Param("wstoken"); token && !token->empty())
                secrets.push_back(*token);
        }
        _server->Stop();
    }
    // Whatever the test did, no log line carries a password or a token.
    for (const auto& entry : _allLogs.Entries()) {
        for (const auto& secret : secrets)
            EXPECT_EQ(entry.Text.find(secret), std::string::npos) << entry.Text;
    }
}

// The seed is applied before Start, so even the first request meets the full site.
void LmsTest::StartServer() {
    devserver::DevServerOptions options;
    options.DatabasePath = (_folders.Writable() / "site.sqlite").string();
    _server = std::make_unique<devserver::DevServer>(options);
    std::string error;
    devserver::Seed seed;
    ASSERT_TRUE(devserver::SeedFile::Parse(SEED, seed, error)) << error;
    ASSERT_TRUE(_server->ApplySeed(seed, error)) << error;
    ASSERT_TRUE(_server->Start(error)) << error;
}

// May be called again in a test to get a fresh player with other settings on the same server. The
// old world goes first, and _comm points into it until it is set anew below.
void LmsTest::StartPlayer(bool certsEnabled, const std::string& courseName, const std::string& moodleUrl) {
    _player.reset();
    const std::string site = moodleUrl.empty() ? _server->BaseUrl() : moodleUrl;
    cueplay::testing::TempDataFolders::Write(_folders.ReadOnly() / core::ConfigFile::FILE_NAME,
                                             "moodle-url: " + site + "\ncourse-name: " + courseName +
                                                 "\ncerts-enabled: " + (certsEnabled ? "true" : "false") +
                                                 "\n");
    _player = std::make_unique<cueplay::testing::TestWorld>();
    auto& world = _player->World();
    auto* config = world.CreateObject("Config")->AddComponent<core::ConfigFile>();
    _comm = world.CreateObject("Moodle")->AddComponent<MobileMoodleCommunicator>();
    // The configuration is expected to be loaded after this one step; the communicator must then
    // have taken over the address unchanged.
    _player->Step();
    ASSERT_TRUE(config->IsLoaded());
    ASSERT_EQ(_comm->Domain(), site);
}

bool LmsTest::StepUntil(const std::function<bool()>& done) {
    net::HttpClient* client = net::HttpClient::Instance();
    bool answered = cueplay::testing::StepUntilAnswered(*_player, [&] {
        // The short limit applies only once the server is holding a request back, so ordinary
        // requests before that keep the normal limits.
        if (_stallLimit > 0 && _server->StalledRequests() > 0)
            client->SetDefaultTimeouts(0, _stallLimit);
        return done();
    });
    // The client is shared, so the limits are put back whether or not the wait succeeded.
    client->SetDefaultTimeouts(net::HttpClient::DEFAULT_CONNECT_SECONDS,
                               net::HttpClient::DEFAULT_STALL_SECONDS);
    return answered;
}

// A failed assertion returns only from here, so callers such as LoginAndInit check the
// communicator's state themselves.
void LmsTest::Run(engine::Routine routine) {
    engine::RoutineHandle handle = _comm->StartRoutine(std::move(routine));
    ASSERT_TRUE(StepUntil([&] { return handle.IsDone(); }));
}

void LmsTest::Login(const std::string& username, const std::string& password) {
    Run(_comm->LoginRoutine(username, password));
}

void LmsTest::LoginAndInit(const std::string& module) {
    Login();
    ASSERT_TRUE(_comm->IsLoggedIn()) << _comm->ErrorString();
    Run(_comm->InitCourseRoutine(module));
    ASSERT_TRUE(_comm->CourseInitialized());
    // Lets requests still being sent finish, so that they do not mix with what the test does next.
    WaitForOutbox();
}

void LmsTest::WaitForOutbox() {
    ASSERT_TRUE(StepUntil([&] { return !_comm->IsSending(); }));
}

scoring::AttemptData LmsTest::Attempt(int correct, int total) {
    scoring::AttemptData attempt(total);
    for (int i = 0; i < total; ++i)
        attempt.RegisterResponse(i < correct, i, false);
    return attempt;
}

// Mirrors the end of a lesson, and the order counts: WriteSuspendData is refused while NumAttempts
// is 0, and RegisterScore compares with BestAttempt, which by then may be this very attempt.
void LmsTest::FinishAttempt(const scoring::AttemptData& attempt) {
    scoring::SuspendData& data = *scoring::SuspendData::Instance();
    data.NumAttempts += 1;
    data.LastAttempt = std::make_shared<scoring::AttemptData>(attempt);
    scoring::AttemptData scored = attempt;
    // On a tie the earlier attempt stays the best: 7 after 7 changes only LastAttempt.
    if (!data.BestAttempt || scored.GetScore() > data.BestAttempt->GetScore())
        data.BestAttempt = data.LastAttempt;
    MoodleCommunicator::Instance()->RegisterScore(attempt);
    MoodleCommunicator::Instance()->WriteSuspendData();
}

std::string LmsTest::TrackValue(const std::vector<devserver::TrackRecord>& tracks,
                                const std::string& element) {
    for (const auto& track : tracks) {
        if (track.Element == element)
            return track.Value;
    }
    // Differs from an empty value, so a track that was never stored cannot pass for one stored
    // empty.
    return "<none>";
}

std::vector<devserver::JournalEntry> LmsTest::Calls(const std::string& function) const {
    return _server->Journal().Calls(function);
}

// Reads attempt 1 of student1, with the ids the communicator holds, so the course has to be
// initialized first.
std::vector<devserver::TrackRecord> LmsTest::StoredTracks() {
    auto& store = _server->Store();
    auto user = store.UserByName("student1");
    EXPECT_TRUE(user.has_value());
    if (!user)
        return {};
    return store.Tracks(user->Id, _comm->ScormId(), 1, _comm->ScoId());
}

void LmsTest::ExpectForm(const devserver::JournalEntry& entry, const std::string& path,
                         const devserver::ParamList& expected) {
    EXPECT_EQ(entry.Method, "POST");
    EXPECT_EQ(entry.Path, path);
    EXPECT_TRUE(entry.Query.empty()) << "parameters in the address";
    // The order of the parameters counts too.
    EXPECT_EQ(entry.Body, expected);
}

// The token is taken from the entry itself, as the test cannot know it beforehand; only its length
// is checked, at least 32 characters. Without one an empty string stands in, so the caller can
// still compare the rest.
devserver::ParamList LmsTest::RestParams(const devserver::JournalEntry& entry, const std::string& function,
                                         const devserver::ParamList& own) {
    const std::string* token = entry.Param("wstoken");
    devserver::ParamList all = {
        {"wstoken", token ? *token : ""}, {"wsfunction", function}, {"moodlewsrestformat", "json"}};
    EXPECT_TRUE(token && token->size() >= 32) << "no token sent";
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

}  // namespace cueplay::lms::testing
