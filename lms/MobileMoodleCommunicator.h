#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/loading/Scorm.h"
#include "lms/MoodleCommunicator.h"
#include "lms/RejectedResults.h"
#include "lms/ResultOutbox.h"
#include "lms/SiteAnswer.h"
#include "platform/engine/Event.h"

namespace cueplay::lms {

// The communicator of the installed player: it speaks to Moodle's REST web services itself with
// the token of the mobile-app service. Each catalogue module is one SCORM activity of the
// configured course, with one SCO launching "index.html", through which the score and the suspend
// data are stored as SCORM 1.2 tracks.
//
// Writes go through a durable outbox: each is kept in the writable data folder until Moodle
// confirms it, sent in order, and sent again after the next successful request or login.
class MobileMoodleCommunicator : public MoodleCommunicator {
  public:
    static constexpr const char* FILE_NAME = "index.html";
    static constexpr const char* SCORE_SERVICE_NAME = "moodle_mobile_app";

    // The live communicator if it is a mobile one, else none.
    static MobileMoodleCommunicator* Instance();

    bool CourseInitialized() const { return _courseInitialized; }
    const std::vector<loading::Scorm>& AvailableModules() const { return _scorms; }
    int32_t CourseId() const { return _courseID; }
    int32_t ScormId() const { return _scormID; }
    int32_t ScoId() const { return _scoID; }

    // Prepares reporting for one module and loads its suspend data; afterwards read
    // CourseInitialized.
    engine::Routine InitCourseRoutine(std::string moduleName);

    // The courses of the site the logged-in learner can see whose names hold `text` (Moodle's
    // course search), enrolled or not: what tells a course name that is wrong from a learner who
    // is not enrolled. Only the checking tools ask; the player never does.
    engine::Routine SearchCoursesRoutine(std::string text, std::vector<MoodleCourse>& found,
                                         SiteAnswer& answer);

    // Results still waiting for Moodle's confirmation (of every learner and site).
    size_t PendingResults() const { return _outbox.Entries().size(); }
    // True while queued results are being sent.
    bool IsSending() const { return _sending; }

    // A write the site refuses for good (the SCO deleted, the learner unenrolled, the activity
    // closed) is moved from the queue to the file of rejected results, so the writes behind it go
    // on; the learner is told with this notice, raised and kept until cleared.
    static constexpr const char* RESULT_NOT_STORED =
        "A result could not be stored on the site. It has been kept on this device; please tell "
        "your trainer.";
    engine::Event<MobileMoodleCommunicator&, const std::string&> OnResultNotStored;
    const std::string& ResultNotice() const { return _resultNotice; }
    void ClearResultNotice() { _resultNotice.clear(); }
    const lms::RejectedResults& Rejected() const { return _rejected; }

  protected:
    engine::Routine CommunicatorLoginRoutine(std::string username, std::string password) override;
    void DoRegisterScore(const scoring::AttemptData& attempt) override;
    void DoWriteSuspendData() override;

    void OnCreated() override;
    void OnFirstFrame() override;
    void OnDestroyed() override;

  private:
    // `trouble`: the learner's text when the site could not give an answer (empty otherwise).
    engine::Routine GetUserIdRoutine(std::string token, std::string& trouble);
    // The learner's text when `request` got no readable answer (logged), else empty.
    static std::string Trouble(const core::SimpleWebRequest& request, const char* function);
    void Queue(OutboxEntry entry);
    // Starts sending the logged-in learner's queued results unless that is already running.
    void SendPending();
    engine::Routine SendPendingRoutine();

    bool _courseInitialized = false;
    std::string _scoreWSToken;
    std::optional<int32_t> _userIDRes;
    int32_t _courseID = -1;
    int32_t _scormID = -1;
    int32_t _scoID = -1;
    std::vector<loading::Scorm> _scorms;
    std::string _reportingUser;  // the learner the score token belongs to

    // Moves the entry the site refused for good to the rejected results; false when it could not
    // be kept there (it then stays queued).
    bool Reject(const OutboxEntry& entry, const SiteAnswer& answer);

    ResultOutbox _outbox;
    lms::RejectedResults _rejected;
    std::string _resultNotice;
    bool _sending = false;
    int _configSubscription = -1;
};

}  // namespace cueplay::lms
