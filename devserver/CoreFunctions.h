#pragma once

#include "devserver/CallContext.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ParamReader.h"

namespace cueplay::devserver {

// core_webservice_get_site_info and core_enrol_get_users_courses.
class CoreFunctions {
  public:
    static Json GetSiteInfo(CallContext& call, ParamReader& params);
    static Json GetUsersCourses(CallContext& call, ParamReader& params);

    // The functions of a service, for the site information.
    static Json ServiceFunctions(const std::string& service);
};

}  // namespace cueplay::devserver
