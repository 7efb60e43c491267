#pragma once

#include <string>
#include <vector>

#include "lms/LoginTrouble.h"

namespace cueplay::app {

// Whose mistake a failed check shows, which decides the last line `lms check` prints.
enum class Fault {
    None,
    Configuration,  // config.txt names the wrong thing
    Network,        // nothing answered
    Credentials,    // the site refused the user name or password
    Enrolment,      // the learner is not enrolled in the course
    Site,           // the site is not set up for the player
    ContentHost,    // the content host lacks the catalogue or a module's bundle
};

// The truth about a failed login, for whoever deploys the player: the request, the address it
// reached, the HTTP status or Moodle's error code, and what to do. (The learner is told less.)
class LmsDiagnosis {
  public:
    struct Finding {
        Fault Who = Fault::None;
        std::string Text;
    };

    // `moodleUrl` and `configFile` as the configuration gives them.
    static Finding Explain(const lms::LoginTrouble& trouble, const std::string& moodleUrl,
                           const std::string& configFile);
    // A course name none of the learner's courses has: a wrong name (with the likely one), or a
    // course the learner is not enrolled in. `found`: the site's courses a search for the name
    // returned; `searched` false when the search itself failed.
    static Finding CourseNotFound(const std::string& courseName, const std::string& username,
                                  const std::vector<lms::MoodleCourse>& learnerCourses,
                                  const std::vector<lms::MoodleCourse>& found, bool searched);

    // The last line for the first fault found.
    static std::string Verdict(Fault fault);
};

}  // namespace cueplay::app
