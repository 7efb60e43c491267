#pragma once

#include "devserver/CallContext.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ParamReader.h"

namespace cueplay::devserver {

// core_webservice_get_site_info, core_enrol_get_users_courses and core_course_search_courses.
class CoreFunctions {
  public:
    static Json GetSiteInfo(CallContext& call, ParamReader& params);
    static Json GetUsersCourses(CallContext& call, ParamReader& params);
    // Courses whose names or summary hold the search text (letter case ignored), enrolled or not:
    // every course of this site is visible to every user.
    static Json SearchCourses(CallContext& call, ParamReader& params);

    // The functions of a service, for the site information.
    static Json ServiceFunctions(const std::string& service);
};

}  // namespace cueplay::devserver
