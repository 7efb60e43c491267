#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "devserver/DevServer.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/Log.h"
#include "scoring/AttemptData.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/TestWorld.h"

namespace cueplay::lms::testing {

// Course "OTHER" comes first and mentions LOOPSCORM in its summary; LOOPSCORM holds the module
// "Valve Basics" (organisation row, then the index.html SCO) and "Pump Module", whose only SCO
// launches another file. "outsider" is enrolled nowhere, "lonely" only in a course without SCORM.
// "PUMPEN" holds "Überprüfung der Pumpe", a package that launches "content/index.html".
extern const char* const SEED;
inline constexpr const char* PASSWORD = "Pa55 w/rd+&=%ü";  // characters a form must encode
inline constexpr const char* OTHER_PASSWORD = "second-learner-pw";
inline constexpr const char* MODULE = "Valve Basics";
inline constexpr const char* COURSE = "LOOPSCORM";

// A Moodle stand-in on a loopback port with its database in a temporary folder, and the player's
// world (configuration and mobile communicator) that can be shut down and started again over the
// same data folders, as a restart of the program does.
class LmsTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    void StartServer();
    // `moodleUrl` empty: the stand-in's address.
    void StartPlayer(bool certsEnabled = false, const std::string& courseName = COURSE,
                     const std::string& moodleUrl = {});
    void StopPlayer() { _player.reset(); }

    MobileMoodleCommunicator& Comm() { return *_comm; }
    cueplay::testing::TestWorld& Player() { return *_player; }
    devserver::DevServer& Server() { return *_server; }

    // Runs the routine on the communicator until it finishes (the server answers in real time).
    void Run(engine::Routine routine);
    void Login(const std::string& username = "student1", const std::string& password = PASSWORD);
    void LoginAndInit(const std::string& module = MODULE);
    // Steps until nothing is being sent.
    void WaitForOutbox();

    // An attempt with `correct` of `total` answers right.
    static scoring::AttemptData Attempt(int correct, int total = 10);
    // Records an attempt the way the score manager does (the new last one, and the best when it is
    // better), then reports the score and writes the suspend data.
    static void FinishAttempt(const scoring::AttemptData& attempt);
    static void FinishAttempt(int correct) { FinishAttempt(Attempt(correct)); }
    // The value the server holds for `element`, or "<none>".
    static std::string TrackValue(const std::vector<devserver::TrackRecord>& tracks,
                                  const std::string& element);

    std::vector<devserver::JournalEntry> Calls(const std::string& function) const;
    // The tracks the server holds for student1 on the module's SCO.
    std::vector<devserver::TrackRecord> StoredTracks();
    // A request as the communicator must send it: a POST form whose body holds exactly `expected`,
    // in order, and an address without parameters.
    static void ExpectForm(const devserver::JournalEntry& entry, const std::string& path,
                           const devserver::ParamList& expected);
    // The base parameters of a REST call of `function` with the token the call carried, then `own`.
    static devserver::ParamList RestParams(const devserver::JournalEntry& entry, const std::string& function,
                                           const devserver::ParamList& own);

    // Steps until `done` holds. With `_stallLimit` set, a request the stand-in holds (a stall
    // fault) is given up after that long instead of the real half minute; nothing before it is
    // hurried, so a slow answer (the password hashing of a token request) is not taken for one.
    bool StepUntil(const std::function<bool()>& done);
    double _stallLimit = 0;

    engine::LogCapture _allLogs;  // the whole test, across restarts of the player
    cueplay::testing::TempDataFolders _folders;
    std::unique_ptr<devserver::DevServer> _server;
    std::unique_ptr<cueplay::testing::TestWorld> _player;
    MobileMoodleCommunicator* _comm = nullptr;
};

}  // namespace cueplay::lms::testing
