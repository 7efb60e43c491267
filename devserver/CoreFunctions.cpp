#include "devserver/CoreFunctions.h"

#include "devserver/FunctionCatalog.h"

namespace cueplay::devserver {

Json CoreFunctions::ServiceFunctions(const std::string& service) {
    Json list = Json::array();
    for (const auto& function : FunctionCatalog::All()) {
        if (FunctionCatalog::Offers(function, service))
            list.push_back(Json{{"name", function.Name}, {"version", FunctionCatalog::FUNCTION_VERSION}});
    }
    return list;
}

Json CoreFunctions::GetSiteInfo(CallContext& call, ParamReader& params) {
    params.RawList("serviceshortnames");
    params.Finish();
    const UserRecord& user = call.User;
    Json info;
    info["sitename"] = call.Site.Name;
    info["username"] = user.Username;
    info["firstname"] = user.FirstName;
    info["lastname"] = user.LastName;
    info["fullname"] = user.FullName();
    info["lang"] = "en";
    info["userid"] = user.Id;
    info["siteurl"] = call.SiteUrl;
    info["userpictureurl"] = call.SiteUrl + "/theme/image.php/boost/core/1/u/f1";
    info["functions"] = ServiceFunctions(call.Service);
    info["downloadfiles"] = 1;
    info["uploadfiles"] = 1;
    info["release"] = "4.5 (Build: 20241007)";
    info["version"] = "2024100700";
    info["mobilecssurl"] = "";
    info["advancedfeatures"] = Json::array(
        {Json{{"name", "enablecompletion"}, {"value", 1}}, Json{{"name", "usetags"}, {"value", 1}}});
    info["usercanmanageownfiles"] = true;
    info["userquota"] = 104857600;
    info["usermaxuploadfilesize"] = 104857600;
    info["userhomepage"] = 1;
    info["siteid"] = 1;
    info["sitecalendartype"] = "gregorian";
    info["usercalendartype"] = "gregorian";
    info["userissiteadmin"] = user.SiteAdmin;
    info["theme"] = "boost";
    return info;
}

Json CoreFunctions::GetUsersCourses(CallContext& call, ParamReader& params) {
    std::int64_t userId = params.Int("userid");
    bool withCount = params.Bool("returnusercount", true);
    params.Finish();
    // Another user's courses are only for those who may see participants.
    if (userId != call.User.Id && !call.User.SiteAdmin)
        throw WebServiceError::NoPermissions("View participants");
    if (!call.Store.UserById(userId))
        throw WebServiceError::MissingRecord("user");

    Json list = Json::array();
    for (const auto& course : call.Store.CoursesOfUser(userId)) {
        Json c;
        c["id"] = course.Id;
        c["shortname"] = course.ShortName;
        c["fullname"] = course.FullName;
        c["displayname"] = course.FullName;
        if (withCount)
            c["enrolledusercount"] = call.Store.EnrolledCount(course.Id);
        c["idnumber"] = course.IdNumber;
        c["visible"] = 1;
        c["summary"] = course.Summary;
        c["summaryformat"] = 1;
        c["format"] = "topics";
        c["showgrades"] = true;
        c["lang"] = "";
        c["enablecompletion"] = true;
        c["completionhascriteria"] = false;
        c["completionusertracked"] = true;
        c["category"] = 1;
        c["progress"] = nullptr;
        c["completed"] = false;
        c["startdate"] = 0;
        c["enddate"] = 0;
        c["marker"] = 0;
        c["lastaccess"] = nullptr;
        c["isfavourite"] = false;
        c["hidden"] = false;
        c["overviewfiles"] = Json::array();
        c["showactivitydates"] = true;
        c["showcompletionconditions"] = true;
        c["timemodified"] = 0;
        list.push_back(std::move(c));
    }
    return list;
}

}  // namespace cueplay::devserver
