#pragma once

#include <string>
#include <vector>

#include "lms/MoodleAnswers.h"
#include "lms/SiteAnswer.h"

namespace cueplay::lms {

// What exactly ended a login, kept for whoever sets the site up (`cueplay lms check`): the
// request, where it went and what came back. The learner sees the communicator's ErrorString.
struct LoginTrouble {
    enum class Step {
        Token,      // the token of a web service (`Service`)
        SiteInfo,   // core_webservice_get_site_info: the user id
        Courses,    // core_enrol_get_users_courses: the configured course
        ScormList,  // mod_scorm_get_scorms_by_courses
    };
    Step At = Step::Token;
    std::string Service;  // for Token: the service asked for
    SiteAnswer Answer;
    // For Courses: the answer was read, and none of the learner's courses has the configured name.
    bool CourseNotFound = false;
    std::vector<MoodleCourse> LearnerCourses;
};

}  // namespace cueplay::lms
