/*
 * Exchanges scores, suspend data and the user name with the hosting web page: outgoing as script
 * text evaluated through the page bridge, incoming as calls to handlers registered there.
 * OnCreated registers the handlers before OnFirstFrame sends the first requests, so an answer
 * finds its receiver. Requests and answers are not paired; an answer takes effect whenever it
 * arrives, in _username, _domain or the shared suspend data. CheckTokenValidityRoutine builds on
 * this by waiting, frame by frame, until the user name is there.
 */
#include "lms/WebMoodleCommunicator.h"

#include "content/loading/ModuleProfile.h"
#include "core/AppController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/web/PageBridge.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "scoring/SuspendDataFormat.h"

namespace cueplay::lms {

using engine::Log;

namespace {

constexpr const char* ONLY_ON_WEB = "WebMoodleCommunicator can only be used on WebGL";

bool IsWebBuild() {
    return engine::Application::Platform() == engine::RuntimePlatform::Web;
}

}  // namespace

// Also null when there is no communicator at all, since dynamic_cast passes a null pointer
// through.
WebMoodleCommunicator* WebMoodleCommunicator::Instance() {
    return dynamic_cast<WebMoodleCommunicator*>(MoodleCommunicator::Instance());
}

void WebMoodleCommunicator::OnCreated() {
    MoodleCommunicator::OnCreated();
    // Only the current instance registers with the page; a second one would otherwise claim the
    // same object name and methods.
    if (MoodleCommunicator::Instance() != this)
        return;
    web::PageBridge* page = web::PageBridge::Instance();
    if (!page)
        return;
    // The registered handlers capture this, so their ids are kept for OnDestroyed. A handler left
    // registered would call into a destroyed object.
    auto receive = [this, page](const char* method, void (WebMoodleCommunicator::*fn)(const std::string&)) {
        _pageReceivers.push_back(page->Register(
            PAGE_OBJECT_NAME, method, [this, fn](const std::string& argument) { (this->*fn)(argument); }));
    };
    receive("Msg_RecSuspendData", &WebMoodleCommunicator::Msg_RecSuspendData);
    receive("Msg_RecUsername", &WebMoodleCommunicator::Msg_RecUsername);
    receive("SetURL", &WebMoodleCommunicator::SetURL);
}

void WebMoodleCommunicator::OnFirstFrame() {
    if (!IsWebBuild()) {
        Log::Error(ONLY_ON_WEB);
        return;
    }
    // The page may answer at any time; until the suspend data comes, the start screen's default
    // record is in force.
    RequestUsername();
    RequestSuspendData();
}

void WebMoodleCommunicator::OnDestroyed() {
    // The bridge is looked up again rather than remembered, because it may already be gone by now;
    // then there is nothing to unregister from.
    if (web::PageBridge* page = web::PageBridge::Instance()) {
        for (int id : _pageReceivers)
            page->Unregister(id);
    }
    _pageReceivers.clear();
}

// Both arguments are ignored, and neither the login state nor the error text is changed.
engine::Routine WebMoodleCommunicator::CommunicatorLoginRoutine(std::string, std::string) {
    if (!IsWebBuild()) {
        Log::Error(ONLY_ON_WEB);
        co_return;
    }
    // In the browser the learner has logged in to the LMS that serves the page; there is no
    // password login of our own.
    Log::Info("The hosting page's learner is the one reported for");
}

void WebMoodleCommunicator::Msg_RecSuspendData(const std::string& data) {
    Log::Info("Got suspend data.");
    scoring::SuspendData::Deserialize(data);
}

void WebMoodleCommunicator::Msg_RecUsername(const std::string& username) {
    Log::Info("Got user name.");
    _username = username;
}

void WebMoodleCommunicator::SetURL(const std::string& url) {
    // The slash is added whatever the text ends in, so the page is expected to give the address
    // without one.
    _domain = url + "/";
}

void WebMoodleCommunicator::DoRegisterScore(const scoring::AttemptData& attempt) {
    // Working on a copy leaves the caller's attempt as it was.
    scoring::AttemptData scored = attempt;
    Log::Info("Registering score: " + std::to_string(scored.GetScore()));
    Send(SCORE_CMD, scoring::SuspendDataFormat::AttemptToJson(scored));
}

void WebMoodleCommunicator::DoWriteSuspendData() {
    std::string text = scoring::SuspendData::Serialize();
    Log::Info("Writing to suspend data.");
    Send(SET_SUS_CMD, text);
}

void WebMoodleCommunicator::RequestSuspendData() {
    Send(GET_SUS_CMD, "");
    Log::Info("Requesting suspend data.");
}

void WebMoodleCommunicator::RequestUsername() {
    Send(GET_USERNAME_CMD, "");
    Log::Info("Requesting user id.");
}

// The token is taken by value because the coroutine can outlive the caller's string while it waits
// for later frames.
engine::Routine WebMoodleCommunicator::CheckTokenValidityRoutine(std::string certToken) {
    Log::Info("Waiting for username and module name");
    // There is no time limit: without a user name, a module and a display name the routine keeps
    // waiting. The controller's state is fetched anew in each round, as it can change between
    // frames.
    while (true) {
        // The module is built from the profile the controller holds, so its name is the profile's.
        const core::AppController& app = core::AppController::Instance();
        const auto& profile = app.GetProfile();
        if (!_username.empty() && app.GetModule() && profile && !profile->DisplayName.empty()) {
            SetModuleDisplayName(profile->DisplayName);
            break;
        }
        co_await engine::NextFrame{};
    }
    _certificateWSToken = std::move(certToken);
    Log::Info("Checking cert token validity");
    co_await CheckCertificateValidityRoutine();
    // The check reports through _errorString, where empty means the token was accepted. A refused
    // token is cleared, so it does not stay behind as if it were usable.
    if (_errorString.empty()) {
        _loggedIn = true;
        Log::Info("Token cookie valid.");
    } else {
        _certificateWSToken.clear();
        Log::Info("Token cookie not valid");
    }
}

std::string WebMoodleCommunicator::CommandScript(int command, const std::string& data) {
    std::string script = "onCallReceived(" + std::to_string(command) + ",'";
    // Command 3 with the data it's becomes onCallReceived(3,'it\'s'). Going character by character
    // means that the backslashes added here are not escaped a second time.
    for (char c : data) {
        switch (c) {
            case '\\':
                script += "\\\\";
                break;
            case '\'':
                script += "\\'";
                break;
            // A raw line break inside a quoted JavaScript string is a syntax error, so it travels
            // as an escape and the page gets the break back.
            case '\n':
                script += "\\n";
                break;
            case '\r':
                script += "\\r";
                break;
            default:
                script += c;
                break;
        }
    }
    script += "')";
    return script;
}

void WebMoodleCommunicator::Send(int command, const std::string& data) {
    web::PageBridge* page = web::PageBridge::Instance();
    // The command is dropped, not queued for later, and the caller learns of it only through the
    // log.
    if (!page) {
        Log::Error("No hosting page: command " + std::to_string(command) + " was not sent");
        return;
    }
    page->Evaluate(CommandScript(command, data));
}

}  // namespace cueplay::lms
