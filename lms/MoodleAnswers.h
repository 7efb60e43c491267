#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/loading/Scorm.h"

namespace cueplay::lms {

// One course of a course list (the learner's courses, or a search's).
struct MoodleCourse {
    int32_t id = -1;
    std::string shortname;
    std::string fullname;
};

struct CertValidityResponse {
    bool valid = false;
    int32_t notified = 0;
    int32_t timecreated = 0;
};

// Reading the few values the communicators need out of Moodle's JSON answers. Every reader returns
// none (or -1) for an answer that does not parse or lacks the member, so a broken or foreign answer
// ends the caller's routine instead of the program. Moodle is not consistent about integers and
// booleans (1 in one answer, true or "1" in another), so both forms are read.
class MoodleAnswers {
  public:
    // The `token` of a token answer; `error` says why there is none (never quoting the body).
    static std::optional<std::string> Token(std::string_view body, std::string& error);
    // The certificate service answers with a JSON string whose content is the record.
    static std::optional<CertValidityResponse> CertValidity(std::string_view body);
    static std::optional<int32_t> UserId(std::string_view body);
    // The id of the course whose short name or full name is `courseName` (exact letter case);
    // -1 when none is, or the answer is not a course list.
    static int32_t CourseId(std::string_view body, const std::string& courseName);
    // The courses of a course list: an array of courses, or an object holding one as "courses"
    // (a search); none for any other answer.
    static std::optional<std::vector<MoodleCourse>> Courses(std::string_view body);
    static std::optional<std::vector<loading::Scorm>> Scorms(std::string_view body);
    // The SCO that launches `launchFile` itself, else the first whose launch contains it (a package
    // launching "content/index.html"); -1 when there is none.
    static int32_t ScoId(std::string_view body, const std::string& launchFile);
    static std::optional<int32_t> AttemptCount(std::string_view body);
    // The SCO's stored "cmi.suspend_data" (its default value when nothing was written yet); none
    // when the answer holds no data for the SCO.
    static std::optional<std::string> SuspendData(std::string_view body, int32_t scoId);
    // An insert-tracks answer that confirms the write: it has both "trackids" and "warnings".
    static bool TracksConfirmed(std::string_view body);
    // The text of an answer that is a JSON string (the certificate service's form); any other
    // answer as it stands.
    static std::string Text(std::string_view body);
    // The Moodle error code of an error answer, or "".
    static std::string ErrorCode(std::string_view body);
};

}  // namespace cueplay::lms
