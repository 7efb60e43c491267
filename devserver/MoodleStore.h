#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devserver/Seed.h"
#include "devserver/SqliteDb.h"

namespace cueplay::devserver {

struct UserRecord {
    std::int64_t Id = 0;
    std::string Username;
    std::string FirstName;
    std::string LastName;
    std::string Email;
    bool SiteAdmin = false;
    std::string FullName() const { return LastName.empty() ? FirstName : FirstName + " " + LastName; }
};

struct CourseRecord {
    std::int64_t Id = 0;
    std::string ShortName;
    std::string FullName;
    std::string IdNumber;
    std::string Summary;
};

struct ScormRecord {
    std::int64_t Id = 0;
    std::int64_t CourseId = 0;
    std::int64_t CourseModule = 0;
    std::string Name;
    std::int64_t PackageSize = 0;
    std::int64_t MaxAttempt = 0;
    std::int64_t LaunchScoId = 0;  // the first SCO with a launch file
};

struct ScoRecord {
    std::int64_t Id = 0;
    std::int64_t ScormId = 0;
    std::string Organization;
    std::string Parent;
    std::string Identifier;
    std::string Launch;
    std::string ScormType;
    std::string Title;
    std::vector<std::pair<std::string, std::string>> ExtraData;
};

struct TrackRecord {
    std::int64_t Id = 0;
    std::string Element;
    std::string Value;
    std::int64_t TimeModified = 0;
};

struct CertificateRecord {
    std::int64_t Id = 0;
    std::int64_t ScormId = 0;
    std::int64_t CourseId = 0;
    std::string Name;
    int ValidityDays = 0;
    int NoticeDays = 0;
};

struct CertificateIssue {
    std::int64_t TimeCreated = 0;
    std::int64_t PassTime = 0;
    std::int64_t EmailRequests = 0;
};

enum class TokenState { Valid, Unknown, Expired };

struct TokenLookup {
    TokenState State = TokenState::Unknown;
    std::int64_t UserId = 0;
    std::string Service;
};

// The Moodle site's data in SQLite: users, courses, enrolments, SCORM activities and their SCOs,
// attempts and tracks, web-service tokens and certificate issues. Every call is serialised; database
// faults throw StoreError (the server answers them as Moodle's database error).
class MoodleStore {
  public:
    bool Open(const std::string& path, std::string& error);
    bool HasUsers();
    void ApplySeed(const Seed& seed, std::int64_t now);
    SeedSite Site();

    // The user if the password is right; the same work is done for an unknown name, so the answer
    // time does not tell which names exist.
    std::optional<UserRecord> Authenticate(std::string_view username, std::string_view password);
    std::optional<UserRecord> UserById(std::int64_t id);
    std::optional<UserRecord> UserByName(std::string_view username);

    // The user's live token for the service (the same one again on a repeated login) or a new one.
    // `password` has just been verified; it unseals the stored token.
    std::string IssueToken(const UserRecord& user, std::string_view service, std::string_view password,
                           std::int64_t now, std::int64_t lifetimeSeconds);
    // An expired token is deleted by the lookup that finds it expired.
    TokenLookup FindToken(std::string_view token, std::int64_t now);

    std::vector<CourseRecord> AllCourses();
    std::vector<CourseRecord> CoursesOfUser(std::int64_t userId);
    std::optional<CourseRecord> Course(std::int64_t id);
    std::int64_t EnrolledCount(std::int64_t courseId);
    bool IsEnrolled(std::int64_t userId, std::int64_t courseId);

    std::vector<ScormRecord> ScormsInCourse(std::int64_t courseId);
    std::optional<ScormRecord> Scorm(std::int64_t id);
    // All SCOs of the activity in order (organisation first); with `organization`, only its items.
    std::vector<ScoRecord> Scoes(std::int64_t scormId, const std::string* organization = nullptr);
    std::optional<ScoRecord> Sco(std::int64_t id);

    // Attempts of the learner on the activity that hold at least one track (with
    // `withStatusOnly`, a lesson or completion status track).
    std::int64_t AttemptCount(std::int64_t userId, std::int64_t scormId, bool withStatusOnly);
    std::vector<TrackRecord> Tracks(std::int64_t userId, std::int64_t scormId, std::int64_t attempt,
                                    std::int64_t scoId);
    // Writes one element; the attempt is created with its first track. Returns the track id (the
    // existing one when the element is rewritten).
    std::int64_t WriteTrack(std::int64_t userId, std::int64_t scormId, std::int64_t scoId,
                            std::int64_t attempt, const std::string& element, const std::string& value,
                            std::int64_t now);
    // Runs `work` as one transaction under the store's lock.
    template <class Work>
    void Batch(Work&& work) {
        std::lock_guard lock(_mutex);
        _db.Transaction(std::forward<Work>(work));
    }

    // The certificate of a SCORM activity by name, letter case ignored; one in a course the user is
    // enrolled in is preferred.
    std::optional<CertificateRecord> FindCertificate(std::string_view name, std::int64_t userId);
    std::optional<CertificateIssue> Issue(std::int64_t certificateId, std::int64_t userId);
    void SaveIssue(std::int64_t certificateId, std::int64_t userId, std::int64_t timeCreated,
                   std::int64_t passTime);
    void AddEmailRequest(std::int64_t certificateId, std::int64_t userId);

  private:
    void CreateSchema();
    std::string SiteValue(const char* key, const std::string& fallback);
    std::vector<std::pair<std::string, std::string>> ScoData(std::int64_t scoId);

    std::recursive_mutex _mutex;
    SqliteDb _db;
};

}  // namespace cueplay::devserver
