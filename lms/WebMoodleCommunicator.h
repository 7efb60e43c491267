#pragma once

#include <string>
#include <vector>

#include "lms/MoodleCommunicator.h"

namespace cueplay::lms {

// The communicator of the browser build. The page that hosts the player talks to the LMS; this
// communicator hands it commands (a score, the suspend data to store, requests for the stored
// suspend data and the learner's user name) by calling the page's onCallReceived, and receives the
// page's answers through the page bridge: Msg_RecSuspendData, Msg_RecUsername and SetURL, called
// on the object named PAGE_OBJECT_NAME and delivered between frames.
//
// On its first frame in the browser build it asks the page for the user name and the stored
// suspend data. Nothing comes back from a command: whether the page stored a value is the page's
// affair (the page logs an LMS call that fails, with the LMS's error code).
class WebMoodleCommunicator : public MoodleCommunicator {
  public:
    static constexpr int SCORE_CMD = 2;
    static constexpr int SET_SUS_CMD = 3;
    static constexpr int GET_SUS_CMD = 4;
    static constexpr int GET_USERNAME_CMD = 5;
    static constexpr const char* CERT_COOKIE_KEY = "cert_ws_token";
    static constexpr int CERT_COOKIE_EX_DAYS = 1;
    // The name the page addresses the communicator by ("MoodleCommunicator.SetURL").
    static constexpr const char* PAGE_OBJECT_NAME = "MoodleCommunicator";

    // The live communicator if it is a web one, else none.
    static WebMoodleCommunicator* Instance();

    // The page's calls.
    void Msg_RecSuspendData(const std::string& data);
    void Msg_RecUsername(const std::string& username);
    void SetURL(const std::string& url);

    void RequestSuspendData();
    void RequestUsername();

    // Logs in to the certificate service with a token handed over, once the user name and a
    // module are known; afterwards read IsLoggedIn.
    engine::Routine CheckTokenValidityRoutine(std::string certToken);

    // The script text that hands `command` and `data` to the page. The data goes between single
    // quotes; a quote or a backslash in it (which no command's data holds) is escaped, so no data
    // can end the text early.
    static std::string CommandScript(int command, const std::string& data);

  protected:
    engine::Routine CommunicatorLoginRoutine(std::string username, std::string password) override;
    void DoRegisterScore(const scoring::AttemptData& attempt) override;
    void DoWriteSuspendData() override;

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

  private:
    void Send(int command, const std::string& data);

    std::vector<int> _pageReceivers;
};

}  // namespace cueplay::lms
