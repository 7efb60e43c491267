/*
 * Builds the JSON answers for site information, a user's courses and the course search. Each call
 * reads its parameters first, calls Finish, and only then checks rights or queries the store.
 * Values from the call context and the store are mixed with constants for fields that this server
 * does not track. The list of functions in the site information comes from FunctionCatalog,
 * filtered by the service of the caller's token.
 */
#include "devserver/CoreFunctions.h"

#include <algorithm>
#include <cctype>

#include "devserver/FunctionCatalog.h"

namespace cueplay::devserver {

// Walks the whole catalogue and keeps what the service offers, in catalogue order. A service that
// offers nothing gets an empty array, not null, because the list starts out as an array.
Json CoreFunctions::ServiceFunctions(const std::string& service) {
    Json list = Json::array();
    for (const auto& function : FunctionCatalog::All()) {
        if (FunctionCatalog::Offers(function, service))
            list.push_back(Json{{"name", function.Name}, {"version", FunctionCatalog::FUNCTION_VERSION}});
    }
    return list;
}

Json CoreFunctions::GetSiteInfo(CallContext& call, ParamReader& params) {
    // Read but not used: the answer describes the service of the token, whatever names are passed
    // here.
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
    // Built from the site address, which has no trailing slash, so the path must begin with one.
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
    // The user count is included unless the client turns it off; that also saves one store query
    // per course.
    bool withCount = params.Bool("returnusercount", true);
    params.Finish();
    // Another user's courses are only for those who may see participants.
    if (userId != call.User.Id && !call.User.SiteAdmin)
        throw WebServiceError::NoPermissions("View participants");
    // Checked after the rights, so only an administrator can learn that an id does not exist.
    // Without this check, an unknown user could not be told apart from one without courses.
    if (!call.Store.UserById(userId))
        throw WebServiceError::MissingRecord("user");

    Json list = Json::array();
    for (const auto& course : call.Store.CoursesOfUser(userId)) {
        Json c;
        c["id"] = course.Id;
        c["shortname"] = course.ShortName;
        c["fullname"] = course.FullName;
        c["displayname"] = course.FullName;
        // When the count is not wanted, the key is left out altogether rather than set to zero or
        // null.
        if (withCount)
            c["enrolledusercount"] = call.Store.EnrolledCount(course.Id);
        c["idnumber"] = course.IdNumber;
        // From here on, only the summary comes from the record; the other fields are the same for
        // every course and user.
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
        // Null rather than 0: no progress is known, which is different from none made.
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

Json CoreFunctions::SearchCourses(CallContext& call, ParamReader& params) {
    std::string criterion = params.Raw("criterianame");
    std::string value = params.Raw("criteriavalue");
    std::int64_t page = params.Int("page", 0);
    std::int64_t perPage = params.Int("perpage", 0);
    // This and the next two parameters are accepted but do not narrow the result.
    params.RawList("requiredcapabilities");
    params.Bool("limittoenrolled", false);
    params.Bool("onlywithcompletion", false);
    params.Finish();
    // An unknown criterion is an error, but of the accepted ones only "search" filters; the other
    // three return every course.
    if (criterion != "search" && criterion != "modulelist" && criterion != "blocklist" &&
        criterion != "tagid")
        throw WebServiceError::InvalidParameter("criterianame: " + criterion);
    // Works on its own copy of the text, byte by byte. The unsigned char parameter matters, since
    // tolower is undefined for negative values other than EOF, which a plain char could hold for
    // UTF-8 bytes.
    auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    const std::string wanted = lower(value);
    std::vector<CourseRecord> matches;
    for (const CourseRecord& course : call.Store.AllCourses()) {
        // An empty search text is found in every string, so it matches all courses.
        if (criterion != "search" || lower(course.FullName).find(wanted) != std::string::npos ||
            lower(course.ShortName).find(wanted) != std::string::npos ||
            lower(course.Summary).find(wanted) != std::string::npos)
            matches.push_back(course);
    }
    Json courses = Json::array();
    // Pages count from 0: page 2 with 10 per page starts at match 20 and ends at 29. With perpage
    // 0 or less there is no paging, and the page number is ignored.
    size_t first = perPage > 0 ? static_cast<size_t>(page * perPage) : 0;
    // The test against the number of matches comes first, so a page past the end gives an empty
    // list and not an error.
    for (size_t i = first; i < matches.size() && (perPage <= 0 || i < first + static_cast<size_t>(perPage));
         ++i) {
        const CourseRecord& course = matches[i];
        courses.push_back(Json{{"id", course.Id},
                               {"fullname", course.FullName},
                               {"displayname", course.FullName},
                               {"shortname", course.ShortName},
                               {"categoryid", 1},
                               {"categoryname", "Category 1"},
                               {"sortorder", 10000 + course.Id},
                               {"summary", course.Summary},
                               {"summaryformat", 1},
                               {"summaryfiles", Json::array()},
                               {"overviewfiles", Json::array()},
                               {"showactivitydates", true},
                               {"showcompletionconditions", true},
                               {"contacts", Json::array()},
                               {"enrollmentmethods", Json::array({"manual"})}});
    }
    // The total counts all matches before paging, so a client can work out how many pages there
    // are.
    return Json{{"total", matches.size()}, {"courses", courses}, {"warnings", Json::array()}};
}

}  // namespace cueplay::devserver
