/*
 * Logs a learner in to Moodle, prepares one module for reporting and delivers scores and suspend
 * data through a stored queue. Login fetches a token, the user id, the configured course and its
 * SCORM list, in that order, since each request needs what the one before it found. Choosing a
 * module searches that list and looks up the SCO that new writes are addressed to. Writes become
 * outbox entries stamped with site, learner and SCO, and one sending routine at a time works
 * through them. An entry leaves the queue once Moodle confirms it or once it is kept among the
 * rejected results.
 */
#include "lms/MobileMoodleCommunicator.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "content/loading/NameMatch.h"
#include "core/ConfigFile.h"
#include "lms/MoodleAnswers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"

namespace cueplay::lms {
namespace {

using engine::Log;

// True for an empty text as well, since all_of holds on an empty range. The unsigned char
// parameter matters: isspace is undefined for the negative values a plain char can have in UTF-8
// text.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// Falls back to 0 while no suspend data exists. The number is only recorded with the outbox entry
// and in the log; the attempt sent to Moodle is always 1.
int32_t NumAttempts() {
    scoring::SuspendData* data = scoring::SuspendData::Instance();
    return data ? data->NumAttempts : 0;
}

}  // namespace

MobileMoodleCommunicator* MobileMoodleCommunicator::Instance() {
    return dynamic_cast<MobileMoodleCommunicator*>(MoodleCommunicator::Instance());
}

void MobileMoodleCommunicator::OnCreated() {
    MoodleCommunicator::OnCreated();
    // Only the live communicator opens the stored queue, so a second instance does not work on the
    // same files.
    if (MoodleCommunicator::Instance() != this)
        return;
    _outbox = ResultOutbox(ResultOutbox::DefaultPath());
    _outbox.Load();
    _rejected = lms::RejectedResults(RejectedResults::DefaultPath());
}

void MobileMoodleCommunicator::OnFirstFrame() {
    core::ConfigFile* config = core::ConfigFile::Instance();
    if (!config || MoodleCommunicator::Instance() != this)
        return;
    // The handler captures this, so the subscription must not outlive the object; its number is
    // kept for OnDestroyed to cancel it.
    _configSubscription = config->OnFileLoaded.Subscribe([this](core::ConfigFile& loaded) {
        _domain = loaded.MoodleURL;
        _courseName = loaded.CourseName;
    });
}

void MobileMoodleCommunicator::OnDestroyed() {
    core::ConfigFile* config = core::ConfigFile::Instance();
    if (config && _configSubscription >= 0)
        config->OnFileLoaded.Unsubscribe(_configSubscription);
    // -1 means not subscribed, so a repeated call does not unsubscribe twice.
    _configSubscription = -1;
}

engine::Routine MobileMoodleCommunicator::CommunicatorLoginRoutine(std::string username,
                                                                   std::string password) {
    // Cleared first because a blank text after the token request is taken below to mean that this
    // login has reported no reason yet.
    _errorString.clear();
    // Covers a login made before the file-loaded event has reached this object: site and course
    // name are then read straight from the configuration. Once a domain is set, neither is
    // overwritten here.
    if (core::ConfigFile* config = core::ConfigFile::Instance(); config && _domain.empty()) {
        _domain = config->MoodleURL;
        _courseName = config->CourseName;
    }
    co_await LoginToWebservice(SCORE_SERVICE_NAME, username, password);
    _scoreWSToken = _wsLoginTokenRes;
    // An empty token means failure. The general message is used only if the token step left no
    // text of its own, so a more exact reason is not overwritten.
    if (_scoreWSToken.empty()) {
        _userIDRes.reset();
        if (IsBlank(_errorString))
            OnLoginFailed("Could not connect to score service");
        co_return;
    }
    Log::Info("Got token.");
    std::string trouble;
    co_await GetUserIdRoutine(_scoreWSToken, trouble);
    if (!_userIDRes) {
        // The text is empty when the site did not answer at all or when its answer simply held no
        // user id; both get the general network message.
        OnLoginFailed(trouble.empty() ? "Could not connect to network" : trouble);
        co_return;
    }

    core::SimpleWebRequest courses = NewServiceRequest(_scoreWSToken, "core_enrol_get_users_courses",
                                                       {{"userid", std::to_string(*_userIDRes)}});
    co_await courses.SendWebRequest();
    // A site that could not be reached or sent no readable answer says nothing about enrolment.
    if (trouble = Trouble(courses, "core_enrol_get_users_courses"); !trouble.empty()) {
        _loginTrouble = LoginTrouble{LoginTrouble::Step::Courses, {}, SiteAnswer::Of(courses), false, {}};
        OnLoginFailed(trouble);
        co_return;
    }
    // -1 stands both for a name that is not in the list and for an answer that holds no list; the
    // block below tells the two apart for the setup report.
    _courseID = MoodleAnswers::CourseId(courses.Response(), _courseName);
    if (_courseID == -1) {
        // Only a course list read in full says the name is not among the learner's courses; a
        // refusal of Moodle's says nothing about the name.
        SiteAnswer answer = SiteAnswer::Of(courses);
        std::optional<std::vector<MoodleCourse>> list = MoodleAnswers::Courses(courses.Response());
        bool listed = answer.Is(SiteAnswer::Kind::Answered) && list.has_value();
        _loginTrouble = LoginTrouble{
            LoginTrouble::Step::Courses, {}, answer, listed, list.value_or(std::vector<MoodleCourse>{})};
        OnLoginFailed("Could not connect to course.\nAre you enrolled in " + _courseName + "?");
        co_return;
    }
    Log::Info("Course id loaded");

    core::SimpleWebRequest scorms = NewServiceRequest(_scoreWSToken, "mod_scorm_get_scorms_by_courses",
                                                      {{"courseids[0]", std::to_string(_courseID)}});
    co_await scorms.SendWebRequest();
    if (trouble = Trouble(scorms, "mod_scorm_get_scorms_by_courses"); !trouble.empty()) {
        _loginTrouble = LoginTrouble{LoginTrouble::Step::ScormList, {}, SiteAnswer::Of(scorms), false, {}};
        OnLoginFailed(trouble);
        co_return;
    }
    auto list = MoodleAnswers::Scorms(scorms.Response());
    if (!list) {
        _loginTrouble = LoginTrouble{LoginTrouble::Step::ScormList, {}, SiteAnswer::Of(scorms), false, {}};
        OnLoginFailed("Could not read the course's SCORM activities.");
        co_return;
    }
    _scorms = std::move(*list);
    _loggedIn = true;
    // Must be set before SendPending, which does nothing without a reporting user. Results left
    // from an earlier session can go out now, before a module is chosen, because each entry
    // carries its own SCO id.
    _reportingUser = username;
    SendPending();
}

// Splits one failure into two texts: the short one is returned for the learner, while the function
// name and the full description go to the log.
std::string MobileMoodleCommunicator::Trouble(const core::SimpleWebRequest& request, const char* function) {
    SiteAnswer answer = SiteAnswer::Of(request);
    std::string text = answer.TroubleText("Could not connect to network.");
    if (!text.empty())
        Log::Error(std::string(function) + " was answered with " + answer.Describe());
    return text;
}

// The token is a copy held by the coroutine, but trouble is a reference written after the wait, so
// the caller's string must live until the routine ends.
engine::Routine MobileMoodleCommunicator::GetUserIdRoutine(std::string token, std::string& trouble) {
    core::SimpleWebRequest request = NewServiceRequest(token, "core_webservice_get_site_info", {});
    co_await request.SendWebRequest();
    // No answer keeps the established text for this step; a site in trouble says so.
    if (!request.IsNetworkError())
        trouble = Trouble(request, "core_webservice_get_site_info");
    auto userId = MoodleAnswers::UserId(request.Response());
    if (!userId) {
        _loginTrouble = LoginTrouble{LoginTrouble::Step::SiteInfo, {}, SiteAnswer::Of(request), false, {}};
        Log::Error("User id not recieved");
        co_return;
    }
    // The optional tells the login whether this step succeeded; the plain copy is what later
    // requests send.
    _userIDRes = userId;
    _userId = *userId;
}

engine::Routine MobileMoodleCommunicator::InitCourseRoutine(std::string moduleName) {
    // Stays false through every early return below and turns true only after the suspend data is
    // loaded, so callers can rely on it alone to see whether preparation worked.
    _courseInitialized = false;
    SetModuleDisplayName(moduleName);
    _scormID = -1;
    // Names are compared without regard to case and the first match wins, so of two activities
    // called "Pump" and "PUMP" the one listed earlier is used.
    for (const auto& scorm : _scorms) {
        // The catalogue's comparison, so every module it offers can be started.
        if (loading::NameMatch::EqualsIgnoreCase(scorm.name, moduleName)) {
            _scormID = scorm.id;
            break;
        }
    }
    if (_scormID == -1) {
        Log::Error("Could not get SCORM ID");
        co_return;
    }
    Log::Info("Got scorm id: " + std::to_string(_scormID));
    const std::string scormId = std::to_string(_scormID);

    core::SimpleWebRequest scoes =
        NewServiceRequest(_scoreWSToken, "mod_scorm_get_scorm_scoes", {{"scormid", scormId}});
    co_await scoes.SendWebRequest();
    // A network error is only logged here; whether a SCO id can be read from the response decides
    // if the routine goes on.
    if (scoes.IsNetworkError())
        Log::Error("Network error: " + scoes.Error());
    int32_t scoId = MoodleAnswers::ScoId(scoes.Response(), FILE_NAME);
    if (scoId == -1) {
        Log::Error("SCO ID not received");
        co_return;
    }
    _scoID = scoId;
    Log::Info("Got sco id: " + std::to_string(_scoID));

    core::SimpleWebRequest count =
        NewServiceRequest(_scoreWSToken, "mod_scorm_get_scorm_attempt_count",
                          {{"scormid", scormId}, {"userid", std::to_string(_userId)}});
    co_await count.SendWebRequest();
    if (count.IsNetworkError())
        Log::Error("Network error: " + count.Error());
    // The count itself is not used. The request serves as a check that must give a readable number
    // before suspend data is asked for.
    if (!MoodleAnswers::AttemptCount(count.Response())) {
        Log::Error("Number of attempts not received");
        co_return;
    }

    // Reads attempt 1, the same attempt Queue writes to, so the state stored by one session is
    // what the next one loads. Changing one without the other would separate them.
    core::SimpleWebRequest userData = NewServiceRequest(_scoreWSToken, "mod_scorm_get_scorm_user_data",
                                                        {{"scormid", scormId}, {"attempt", "1"}});
    co_await userData.SendWebRequest();
    if (userData.IsNetworkError()) {
        Log::Error("Error getting suspend data: " + userData.Error());
        co_return;
    }
    auto suspendData = MoodleAnswers::SuspendData(userData.Response(), _scoID);
    if (!suspendData) {
        Log::Error("Error getting suspend data: the answer holds no data for SCO " + std::to_string(_scoID));
        co_return;
    }
    scoring::SuspendData::Deserialize(*suspendData);
    _courseInitialized = true;
    SendPending();
}

// Asks for the first page only, so at most 50 courses come back. Both found and answer are written
// after the wait and must outlive the routine. An empty found can also mean a refused search, so
// answer has to be looked at too.
engine::Routine MobileMoodleCommunicator::SearchCoursesRoutine(std::string text,
                                                               std::vector<MoodleCourse>& found,
                                                               SiteAnswer& answer) {
    found.clear();
    core::SimpleWebRequest request = NewServiceRequest(
        _scoreWSToken, "core_course_search_courses",
        {{"criterianame", "search"}, {"criteriavalue", text}, {"page", "0"}, {"perpage", "50"}});
    co_await request.SendWebRequest();
    answer = SiteAnswer::Of(request);
    if (answer.Is(SiteAnswer::Kind::Answered))
        found = MoodleAnswers::Courses(request.Response()).value_or(std::vector<MoodleCourse>{});
}

// Queues the score rather than sending it directly. The lesson status that goes with it is
// "incomplete" whatever the score is.
void MobileMoodleCommunicator::DoRegisterScore(const scoring::AttemptData& attempt) {
    scoring::AttemptData scored = attempt;
    int32_t numAttempt = NumAttempts();
    Log::Info("Sending scores for attempt: " + std::to_string(numAttempt));
    OutboxEntry entry;
    entry.Type = OutboxEntry::Kind::Score;
    entry.NumAttempt = numAttempt;
    entry.Parameters = {{"tracks[3][element]", "cmi.core.score.raw"},
                        {"tracks[3][value]", std::to_string(scored.GetScore())},
                        {"tracks[4][element]", "cmi.core.lesson_status"},
                        {"tracks[4][value]", "incomplete"}};
    Queue(std::move(entry));
}

void MobileMoodleCommunicator::DoWriteSuspendData() {
    int32_t numAttempt = NumAttempts();
    Log::Info("Writing suspend data for attempt: " + std::to_string(numAttempt));
    OutboxEntry entry;
    entry.Type = OutboxEntry::Kind::SuspendData;
    entry.NumAttempt = numAttempt;
    // The state is serialized now, not when the entry is sent, so later changes need a write of
    // their own.
    entry.Parameters = {{"tracks[0][element]", "cmi.suspend_data"},
                        {"tracks[0][value]", scoring::SuspendData::Serialize()}};
    Queue(std::move(entry));
}

void MobileMoodleCommunicator::Queue(OutboxEntry entry) {
    // Without a SCO or a learner the entry could not be addressed, so it is logged and dropped
    // instead of queued.
    if (_scoID == -1 || _reportingUser.empty()) {
        Log::Error(std::string("Cannot send ") +
                   (entry.Type == OutboxEntry::Kind::Score ? "scores" : "sus data") +
                   ": no module's course has been initialised");
        return;
    }
    // Site and learner are stamped at queueing time, and SendPending selects by both, so one
    // learner's results are not sent under another's login.
    entry.Site = _domain;
    entry.Username = _reportingUser;
    entry.ScoId = _scoID;
    net::FormFields head = {{"attempt", "1"}, {"scoid", std::to_string(_scoID)}};
    // Puts the common fields ahead of the tracks. For SCO 12 a suspend-data entry becomes
    // attempt=1, scoid=12, tracks[0][element], tracks[0][value].
    entry.Parameters.insert(entry.Parameters.begin(), head.begin(), head.end());
    // Added before sending starts, because SendPending returns at once when it finds nothing
    // pending.
    _outbox.Add(std::move(entry));
    SendPending();
}

void MobileMoodleCommunicator::SendPending() {
    if (_sending || _scoreWSToken.empty() || _reportingUser.empty())
        return;
    if (_outbox.Pending(_domain, _reportingUser).empty())
        return;
    // Set before the routine starts: a second call then cannot start a parallel sender, and a
    // routine that finished at once would not have its reset overwritten.
    _sending = true;
    StartRoutine(SendPendingRoutine());
}

engine::Routine MobileMoodleCommunicator::SendPendingRoutine() {
    // Each pass takes the oldest entry afresh, so writes queued meanwhile are sent in order too and
    // a suspend-data write replaced while in flight is not sent again.
    for (;;) {
        std::vector<OutboxEntry> pending = _outbox.Pending(_domain, _reportingUser);
        if (pending.empty())
            break;
        // A copy, so the entry stays usable across the wait and after it has been removed from the
        // outbox.
        const OutboxEntry entry = pending.front();
        const bool isScore = entry.Type == OutboxEntry::Kind::Score;
        core::SimpleWebRequest request =
            NewServiceRequest(_scoreWSToken, "mod_scorm_insert_scorm_tracks", entry.Parameters);
        co_await request.SendWebRequest();
        SiteAnswer answer = SiteAnswer::Of(request);
        // Being answered is not enough: the body must also confirm the tracks, or the entry is
        // kept or rejected below.
        bool confirmed =
            answer.Is(SiteAnswer::Kind::Answered) && MoodleAnswers::TracksConfirmed(answer.Body());
        if (request.IsNetworkError())
            Log::Error((isScore ? "Error sending scores: " : "Error writing sus data: ") + request.Error());
        if (isScore && confirmed)
            Log::Info("Scores updated ");
        else if (isScore && !request.IsNetworkError())
            Log::Info("Scores not updated");
        else if (!isScore && confirmed)
            Log::Info("Wrote sus data");
        else if (!isScore)
            Log::Error("sus data not updated");
        if (confirmed) {
            // Removal waits for the confirmation, so if Moodle stored the tracks but its answer
            // was lost, the same tracks are sent again.
            _outbox.Remove(entry.Id);
            continue;
        }
        // A write the site refuses for good would otherwise hold every later one back for ever.
        if (!answer.WorthRetrying() && Reject(entry, answer))
            continue;
        Log::Warning("Results kept to send again later: " + std::to_string(_outbox.Entries().size()) + " (" +
                     answer.Describe() + ")");
        // Stops instead of skipping ahead, which keeps the order. With A and B queued, a timeout
        // on A leaves both waiting for the next SendPending, while a final refusal of A moves it
        // aside and B goes next.
        break;
    }
    _sending = false;
}

bool MobileMoodleCommunicator::Reject(const OutboxEntry& entry, const SiteAnswer& answer) {
    RejectedResult rejected;
    rejected.Entry = entry;
    rejected.ErrorCode = answer.ErrorCode();
    rejected.Message = answer.Message();
    rejected.Time =
        std::chrono::duration_cast<std::chrono::seconds>(engine::Time::UtcNow().time_since_epoch()).count();
    // Kept in the rejected results before it leaves the outbox; the reverse order could lose the
    // result if keeping it failed. On false the entry stays queued and the sender stops.
    if (!_rejected.Keep(std::move(rejected)))
        return false;
    _outbox.Remove(entry.Id);
    std::string where = _rejected.File().empty() ? std::string("memory") : _rejected.File().string();
    Log::Error(std::string("The site refused a ") + ResultOutbox::KindName(entry.Type) + " result of " +
               entry.Username + " for good (" + answer.Describe() + "); kept in " + where +
               ", the results after it go on");
    // Stored before the event is raised, so a handler that reads ResultNotice sees the same text,
    // and a screen opened later can still show it.
    _resultNotice = RESULT_NOT_STORED;
    OnResultNotStored.Invoke(*this, _resultNotice);
    return true;
}

}  // namespace cueplay::lms
