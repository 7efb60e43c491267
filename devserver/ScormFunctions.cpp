/*
 * Answers five SCORM web-service calls from the store: which activities and SCOs a user can see,
 * how many attempts exist, what was tracked, and the writing of new tracks. Each handler reads its
 * parameters and calls Finish before it touches the store, so a refused parameter leaves no
 * partial work. Calls on one activity then pass AccessibleScorm, while the course listing turns a
 * denied course into a warning. The handlers share no state; the store, the user and the time come
 * with the CallContext.
 */
#include "devserver/ScormFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace cueplay::devserver {
namespace {

// The activity, if it exists and the caller is enrolled in its course.
ScormRecord AccessibleScorm(CallContext& call, std::int64_t scormId) {
    // A missing activity is reported before enrolment is looked at, since the course to check
    // comes from the record itself. Site administrators pass without being enrolled.
    auto scorm = call.Store.Scorm(scormId);
    if (!scorm)
        throw WebServiceError::MissingRecord("scorm");
    if (!call.User.SiteAdmin && !call.Store.IsEnrolled(call.User.Id, scorm->CourseId))
        throw WebServiceError::NotEnrolled();
    return *scorm;
}

Json Element(const std::string& element, Json value) {
    Json e;
    e["element"] = element;
    e["value"] = std::move(value);
    return e;
}

// A score track reads back as a number, as Moodle formats it with two decimals and casts to float.
Json ScoreValue(const std::string& text) {
    // Text that is not wholly a number is returned unchanged. The empty check is needed because
    // strtod stops at once on "" with *end already zero.
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        return text;
    // The cast to long long below is undefined for values out of its range, so huge and non-finite
    // ones skip the rounding.
    if (!std::isfinite(value) || std::fabs(value) >= 1e12)
        return value;
    // Half a hundredth is added away from zero before the cast cuts the rest: 66.666 gives 6666.6,
    // then 6667.1, then 6667 and finally 66.67.
    double rounded =
        static_cast<double>(static_cast<long long>(value * 100.0 + (value < 0 ? -0.5 : 0.5))) / 100.0;
    // A whole score goes out as an integer, so "80.00" is answered as 80 and not 80.0.
    if (rounded == static_cast<double>(static_cast<long long>(rounded)))
        return static_cast<long long>(rounded);
    return rounded;
}

std::string ExtraValue(const ScoRecord& sco, const char* name) {
    for (const auto& [key, value] : sco.ExtraData) {
        if (key == name)
            return value;
    }
    return "";
}

// The learner's data of one SCO: the summary values first (score, status), then every track by
// element name, then what the SCO and the launch mode contribute. A track list is never the last
// member, so a value is always followed by another element.
Json UserData(const UserRecord& user, const ScoRecord& sco, const std::vector<TrackRecord>& tracks) {
    Json data = Json::array();
    std::string status;
    Json score = "";
    std::int64_t modified = 0;
    std::string totalTime = "00:00:00";
    std::string exitMode;
    // When several tracks feed the same summary value, the last in the list wins. Both the SCORM
    // 1.2 and the 2004 element names count, except for the exit, which is read under its 1.2 name
    // only.
    for (const auto& track : tracks) {
        if (track.Element == "cmi.core.lesson_status" || track.Element == "cmi.completion_status")
            status = track.Value == "not attempted" ? "notattempted" : track.Value;
        else if (track.Element == "cmi.core.score.raw" || track.Element == "cmi.score.raw")
            score = ScoreValue(track.Value);
        else if (track.Element == "cmi.core.total_time" || track.Element == "cmi.total_time")
            totalTime = track.Value;
        else if (track.Element == "cmi.core.exit")
            exitMode = track.Value;
        modified = std::max(modified, track.TimeModified);
    }
    data.push_back(Element("score_raw", score));
    // The summary says "notattempted" while the track itself, added below, keeps "not attempted".
    data.push_back(Element("status", status));
    // Without tracks, the total time and modification time are left out altogether, and score and
    // status stay empty strings.
    if (!tracks.empty()) {
        for (const auto& track : tracks)
            data.push_back(Element(track.Element, track.Value));
        data.push_back(Element("total_time", totalTime));
        data.push_back(Element("timemodified", std::to_string(modified)));
    }
    for (const auto& [name, value] : sco.ExtraData)
        data.push_back(Element(name, value));
    // No status yet means a first launch. A status with exit "suspend" gives "resume"; a status
    // with another exit, or none, gives an empty entry.
    data.push_back(Element("entry", status.empty() ? "ab-initio" : (exitMode == "suspend" ? "resume" : "")));
    data.push_back(Element("mode", "normal"));
    data.push_back(Element("credit", "credit"));
    data.push_back(Element("student_id", user.Username));
    data.push_back(Element("student_name", user.LastName + ", " + user.FirstName));
    return data;
}

// The SCORM 1.2 data model's starting values for the SCO. Like Moodle, it repeats the stored
// suspend data here once a track has written it.
Json DefaultData(const UserRecord& user, const ScoRecord& sco, const std::vector<TrackRecord>& tracks) {
    // Only the suspend data, the learner's id and name, and the mastery score vary here. The rest
    // is fixed, so a stored status or score shows up in UserData but not in this list.
    std::string suspendData;
    for (const auto& track : tracks)
        if (track.Element == "cmi.suspend_data")
            suspendData = track.Value;
    Json data = Json::array();
    data.push_back(Element("cmi.core.entry", "ab-initio"));
    data.push_back(Element("cmi.suspend_data", suspendData));
    data.push_back(Element("cmi.core.student_id", user.Username));
    data.push_back(Element("cmi.core.student_name", user.LastName + ", " + user.FirstName));
    data.push_back(Element("cmi.core.credit", "credit"));
    data.push_back(Element("cmi.core.lesson_mode", "normal"));
    data.push_back(Element("cmi.launch_data", ""));
    data.push_back(Element("cmi.student_data.mastery_score", ExtraValue(sco, "masteryscore")));
    data.push_back(Element("cmi.student_data.max_time_allowed", ""));
    data.push_back(Element("cmi.student_data.time_limit_action", ""));
    data.push_back(Element("cmi.core.total_time", "00:00:00"));
    data.push_back(Element("cmi.core.lesson_location", ""));
    data.push_back(Element("cmi.core.lesson_status", ""));
    data.push_back(Element("cmi.core.score.raw", ""));
    data.push_back(Element("cmi.core.score.max", ""));
    data.push_back(Element("cmi.core.score.min", ""));
    data.push_back(Element("cmi.core.exit", ""));
    data.push_back(Element("cmi.comments", ""));
    data.push_back(Element("cmi.student_preference.language", ""));
    data.push_back(Element("cmi.student_preference.audio", "0"));
    data.push_back(Element("cmi.student_preference.speed", "0"));
    data.push_back(Element("cmi.student_preference.text", "0"));
    return data;
}

Json NoWarnings() {
    return Json::array();
}

}  // namespace

Json ScormFunctions::GetScormsByCourses(CallContext& call, ParamReader& params) {
    std::vector<std::int64_t> ids = params.IntList("courseids");
    params.Finish();
    // No course ids means the caller's own courses.
    if (ids.empty()) {
        for (const auto& course : call.Store.CoursesOfUser(call.User.Id))
            ids.push_back(course.Id);
    }
    Json scorms = Json::array();
    Json warnings = Json::array();
    std::set<std::int64_t> seen;
    for (std::int64_t courseId : ids) {
        // A course id given twice is answered once, for its activities and for its warning alike.
        if (!seen.insert(courseId).second)
            continue;
        // An unknown course and one the caller may not see get the same warning, and the loop goes
        // on, so one bad id does not cost the answer for the others.
        if (!call.Store.Course(courseId) ||
            (!call.User.SiteAdmin && !call.Store.IsEnrolled(call.User.Id, courseId))) {
            warnings.push_back(Json{{"item", "course"},
                                    {"itemid", courseId},
                                    {"warningcode", "1"},
                                    {"message", "No access rights in course context"}});
            continue;
        }
        for (const auto& scorm : call.Store.ScormsInCourse(courseId)) {
            Json s;
            s["id"] = scorm.Id;
            s["coursemodule"] = scorm.CourseModule;
            s["course"] = scorm.CourseId;
            s["name"] = scorm.Name;
            s["packagesize"] = scorm.PackageSize;
            // From the store come the ids, name, package size, attempt limit and launch SCO; the
            // other settings are the same for all activities.
            s["version"] = "SCORM_1.2";
            s["maxgrade"] = 100;
            s["grademethod"] = 1;
            s["whatgrade"] = 0;
            s["maxattempt"] = scorm.MaxAttempt;
            s["forcecompleted"] = false;
            s["forcenewattempt"] = 0;
            s["lastattemptlock"] = false;
            s["launch"] = scorm.LaunchScoId;
            s["skipview"] = 0;
            s["hidebrowse"] = false;
            s["hidetoc"] = 0;
            s["auto"] = false;
            s["popup"] = 0;
            s["timeopen"] = 0;
            s["timeclose"] = 0;
            s["scormtype"] = "local";
            scorms.push_back(std::move(s));
        }
    }
    Json answer;
    answer["scorms"] = std::move(scorms);
    answer["options"] = Json::array({Json{{"name", "scormstandard"}, {"value", "0"}}});
    answer["warnings"] = std::move(warnings);
    return answer;
}

Json ScormFunctions::GetScormScoes(CallContext& call, ParamReader& params) {
    std::int64_t scormId = params.Int("scormid");
    std::string organization = params.Raw("organization", "");
    params.Finish();
    // Called for its checks alone; the returned record is not needed.
    AccessibleScorm(call, scormId);
    Json scoes = Json::array();
    // An empty organization, which is also the default, is passed as null and not as a name to
    // match.
    for (const auto& sco : call.Store.Scoes(scormId, organization.empty() ? nullptr : &organization)) {
        Json s;
        s["id"] = sco.Id;
        s["organization"] = sco.Organization;
        s["parent"] = sco.Parent;
        s["identifier"] = sco.Identifier;
        s["launch"] = sco.Launch;
        s["scormtype"] = sco.ScormType;
        s["title"] = sco.Title;
        if (!sco.ExtraData.empty()) {
            Json extra = Json::array();
            for (const auto& [name, value] : sco.ExtraData)
                extra.push_back(Element(name, value));
            s["extradata"] = std::move(extra);
        }
        scoes.push_back(std::move(s));
    }
    Json answer;
    answer["scoes"] = std::move(scoes);
    answer["warnings"] = NoWarnings();
    return answer;
}

Json ScormFunctions::GetScormAttemptCount(CallContext& call, ParamReader& params) {
    std::int64_t scormId = params.Int("scormid");
    std::int64_t userId = params.Int("userid");
    bool withStatusOnly = params.Bool("ignoremissingcompletion", false);
    params.Finish();
    ScormRecord scorm = AccessibleScorm(call, scormId);
    // Someone else's attempts are for the activity's report readers.
    if (userId != call.User.Id && !call.User.SiteAdmin)
        throw WebServiceError::NoPermissions("View SCORM reports");
    // Looked up after the permission check, so a caller without the right gets the same refusal
    // whether or not the user exists.
    if (!call.Store.UserById(userId))
        throw WebServiceError::MissingRecord("user");
    Json answer;
    answer["attemptscount"] = call.Store.AttemptCount(userId, scorm.Id, withStatusOnly);
    answer["warnings"] = NoWarnings();
    return answer;
}

Json ScormFunctions::GetScormUserData(CallContext& call, ParamReader& params) {
    std::int64_t scormId = params.Int("scormid");
    std::int64_t attempt = params.Int("attempt");
    params.Finish();
    ScormRecord scorm = AccessibleScorm(call, scormId);
    Json data = Json::array();
    // Every SCO listed gets an entry, even one without tracks in this attempt, so its starting
    // values can still be read. The data is the caller's own: no user id is taken.
    for (const auto& sco : call.Store.Scoes(scorm.Id)) {
        Json entry;
        entry["scoid"] = sco.Id;
        std::vector<TrackRecord> tracks = call.Store.Tracks(call.User.Id, scorm.Id, attempt, sco.Id);
        entry["userdata"] = UserData(call.User, sco, tracks);
        entry["defaultdata"] = DefaultData(call.User, sco, tracks);
        data.push_back(std::move(entry));
    }
    Json answer;
    answer["data"] = std::move(data);
    answer["warnings"] = NoWarnings();
    return answer;
}

Json ScormFunctions::InsertScormTracks(CallContext& call, ParamReader& params) {
    std::int64_t scoId = params.Int("scoid");
    std::int64_t attempt = params.Int("attempt");
    // The order of the names fixes the indexes used below: track[0] is the element, track[1] the
    // value.
    auto tracks = params.StructList("tracks", {"element", "value"});
    params.Finish();
    // The request names only the SCO, so the activity to check access for has to come from its
    // record.
    auto sco = call.Store.Sco(scoId);
    if (!sco)
        throw WebServiceError::CannotFindSco();
    ScormRecord scorm = AccessibleScorm(call, sco->ScormId);

    Json trackIds = Json::array();
    Json warnings = Json::array();
    call.Store.Batch([&] {
        for (const auto& track : tracks) {
            const std::string& element = track[0];
            if (element.empty()) {
                warnings.push_back(Json{{"item", "scorm"},
                                        {"itemid", scorm.Id},
                                        {"warningcode", "1"},
                                        {"message", "Element: " + element + " was not saved"}});
                continue;
            }
            // Tracks with an empty element name add no id: three tracks with one of them unnamed
            // give two ids and one warning, so ids cannot be matched to the request by position.
            trackIds.push_back(
                call.Store.WriteTrack(call.User.Id, scorm.Id, scoId, attempt, element, track[1], call.Now));
        }
    });
    Json answer;
    answer["trackids"] = std::move(trackIds);
    answer["warnings"] = std::move(warnings);
    return answer;
}

}  // namespace cueplay::devserver
