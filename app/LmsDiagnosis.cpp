/*
 * Turns a failed Moodle login, or a course name that matched nothing, into a finding: the kind of
 * fault plus a sentence saying what was asked, what came back and what to do. Explain first sorts
 * by how the site answered; two kinds of answer go on to a second stage, where Moodle's error code
 * and the login step choose the advice. CourseNotFound works from course lists its caller has
 * already fetched. The functions keep no state, so they can be called in any order, and Verdict
 * words a fault without needing the finding it came from.
 */
#include "app/LmsDiagnosis.h"

#include "core/NearestName.h"

namespace cueplay::app {

namespace {

using lms::LoginTrouble;
using lms::SiteAnswer;

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// The token request is told apart by the service it asks for, the later ones by the web service
// function they call. The return after the switch covers a step that matches no case.
std::string RequestName(const LoginTrouble& t) {
    switch (t.At) {
        case LoginTrouble::Step::Token:
            return "the token request for the service " + Quote(t.Service);
        case LoginTrouble::Step::SiteInfo:
            return "core_webservice_get_site_info";
        case LoginTrouble::Step::Courses:
            return "core_enrol_get_users_courses";
        case LoginTrouble::Step::ScormList:
            return "mod_scorm_get_scorms_by_courses";
    }
    return "a request";
}

// The full name is added only when it tells more than the short one: BIO1 with Biology gives
// 'BIO1' (Biology), while an empty or identical full name leaves just 'BIO1'.
std::string CourseLabel(const lms::MoodleCourse& c) {
    return Quote(c.shortname) +
           (c.fullname.empty() || c.fullname == c.shortname ? "" : " (" + c.fullname + ")");
}

// The code comes first because it is what an administrator can look up; an empty message leaves no
// stray brackets behind it.
std::string MoodleSaid(const SiteAnswer& a) {
    return a.ErrorCode() + (a.Message().empty() ? "" : " (\"" + a.Message() + "\")");
}

}  // namespace

LmsDiagnosis::Finding LmsDiagnosis::Explain(const LoginTrouble& t, const std::string& moodleUrl,
                                            const std::string& configFile) {
    const SiteAnswer& a = t.Answer;
    const std::string request = RequestName(t);
    // An answer without an address of its own is reported under the configured one, so the
    // sentence still names a place to look.
    const std::string at = a.Address().empty() ? moodleUrl : a.Address();
    // The same answer can point to a different fault at the token step, so several cases below and
    // the tests on the error code consult this.
    const bool token = t.At == LoginTrouble::Step::Token;
    switch (a.Type()) {
        case SiteAnswer::Kind::NoAnswer:
            return {Fault::Network, "no answer from " + at + ": " + a.TransportError() +
                                        ". Check that moodle-url (" + moodleUrl +
                                        ") is the site's address and that this machine can reach it."};
        case SiteAnswer::Kind::ServerError:
            return {Fault::Site,
                    at + " answered HTTP " + std::to_string(a.Status()) + " to " + request +
                        ": the site, or a proxy in front of it, is in trouble. Try again later."};
        case SiteAnswer::Kind::HttpRefused:
            // A refused token request is blamed on moodle-url whatever its status, a later request
            // only for 404 and 410. So a 403 to the token request gives Configuration, and a 403
            // to the course list gives Site.
            if (a.Status() == 404 || a.Status() == 410 || token)
                return {Fault::Configuration,
                        at + " answered HTTP " + std::to_string(a.Status()) + " to " + request +
                            ": moodle-url (" + moodleUrl +
                            ") is not the site's address (a wrong path, or another server). It must be the "
                            "address of the site's front page, below which login/token.php is the token "
                            "endpoint."};
            return {Fault::Site, at + " answered HTTP " + std::to_string(a.Status()) + " to " + request +
                                     ": the web server or a proxy in front of the site refuses it."};
        // Only at the token step is a foreign page taken as a sign of a wrong moodle-url. At a
        // later step the site is blamed and the advice about the address is left out.
        case SiteAnswer::Kind::Unreadable:
            return {token ? Fault::Configuration : Fault::Site,
                    at + " answered " + request + " with a page that is not Moodle's (" +
                        std::to_string(a.Body().size()) + " bytes)" +
                        (token ? ": moodle-url (" + moodleUrl +
                                     ") names another page, or a portal stands in front of the site."
                               : ".")};
        // These two leave the switch for the tests on the error code below; the other cases all
        // return from inside it.
        case SiteAnswer::Kind::TokenExpired:
        case SiteAnswer::Kind::MoodleError:
            break;
        // A well-formed answer can still end a login when it lacks what the step needed, so this
        // case is a fault too.
        case SiteAnswer::Kind::Answered:
            if (token)
                return {Fault::Site,
                        "Moodle answered " + request + " without a token and without an error code."};
            return {Fault::Site, "Moodle's answer to " + request + " could not be used (" +
                                     std::to_string(a.Body().size()) + " bytes)."};
    }

    // Moodle's own refusal: its code, then what to do about it.
    const std::string code = a.ErrorCode();
    const std::string said = "Moodle answered " + MoodleSaid(a) + " to " + request;
    // The code is read together with the step: invalidlogin means bad credentials only for a token
    // request, and from a later step it ends in the general return at the bottom.
    if (token && code == "invalidlogin")
        return {Fault::Credentials,
                said + ": the user name or password is wrong (or the account is locked or suspended)."};
    // Must stay ahead of the general servicenotavailable test, which would match first and give
    // the advice about mobile services for a missing certificate service.
    if (token && code == "servicenotavailable" && t.Service == "certificate")
        return {Fault::Site, said +
                                 ": certs-enabled is true, but the site offers no 'certificate' web service. "
                                 "Set certs-enabled: false in " +
                                 configFile +
                                 ", or have the site's administrator enable the 'certificate' service (with "
                                 "the mod_customcert functions) for the learners."};
    if (token && code == "servicenotavailable")
        return {Fault::Site, said + ": the site does not offer the " + Quote(t.Service) +
                                 " service. Have its administrator enable web services for mobile devices "
                                 "(Site administration > General > Mobile app > Mobile settings)."};
    if (token && (code == "enablewsdescription" || code == "webservicesnotenabled"))
        return {Fault::Site, said +
                                 ": web services are switched off on the site; its administrator must "
                                 "enable them and the REST protocol."};
    // Not tied to the token step, since a later request can be turned down with these codes as
    // well. An empty service name is shown as moodle_mobile_app.
    if (code == "invalidtoken" || code == "accessexception")
        return {Fault::Site, said + ": the site does not let the learners use the " +
                                 Quote(t.Service.empty() ? "moodle_mobile_app" : t.Service) +
                                 " service's functions (check its authorised users and capabilities)."};
    // Any other code is passed on as Moodle gave it, without advice, so an unfamiliar refusal
    // still reaches the reader in full.
    return {Fault::Site, said + "."};
}

// Looks for an exact match among the site's courses first, which means a missing enrolment, and
// otherwise treats the name itself as wrong. The caller must already know that none of the
// learner's own courses matches, because that is not tested here.
LmsDiagnosis::Finding LmsDiagnosis::CourseNotFound(const std::string& courseName, const std::string& username,
                                                   const std::vector<lms::MoodleCourse>& learnerCourses,
                                                   const std::vector<lms::MoodleCourse>& found,
                                                   bool searched) {
    std::string theirs;
    for (const lms::MoodleCourse& c : learnerCourses)
        theirs += (theirs.empty() ? "" : ", ") + CourseLabel(c);
    const std::string listing = learnerCourses.empty() ? username + " is enrolled in no course."
                                                       : username + "'s courses: " + theirs + ".";
    // The search results may merely resemble the name, so both names are compared exactly. For the
    // name BIO1 an entry BIO10 is passed over here and serves only as a candidate for the hint
    // below.
    for (const lms::MoodleCourse& c : found) {
        if (c.shortname == courseName || c.fullname == courseName)
            return {Fault::Enrolment, "the site has the course " + CourseLabel(c) + " (id " +
                                          std::to_string(c.id) + "), but " + username +
                                          " is not enrolled in it: enrol the learner. " + listing};
    }
    // A name meant for one of the learner's courses, or one the site has, in other letters.
    std::vector<std::string> names;
    // Both lists feed the hint, short and full names alike; a course in both simply offers its
    // names twice.
    for (const auto* list : {&learnerCourses, &found}) {
        for (const lms::MoodleCourse& c : *list) {
            names.push_back(c.shortname);
            names.push_back(c.fullname);
        }
    }
    std::string hint;
    if (std::optional<std::string> nearest = core::NearestName::Find(courseName, names))
        hint = " (did you mean " + Quote(*nearest) + "? the name must match exactly, letter case included)";
    // After a failed search nothing is known of the site's other courses, so the sentence then
    // claims only that the learner has no course of that name.
    std::string where = searched ? "no course of the site is named " + Quote(courseName)
                                 : "no course of " + username + "'s is named " + Quote(courseName);
    return {Fault::Configuration,
            where + hint + ": course-name must be a course's short name or full name exactly. " + listing};
}

// The empty string is returned only for a value outside the enumeration; a new Fault needs its own
// case here.
std::string LmsDiagnosis::Verdict(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "All checks passed.";
        case Fault::Configuration:
            return "The configuration needs mending (see above).";
        case Fault::Network:
            return "The site could not be reached.";
        case Fault::Credentials:
            return "The site refused the login.";
        case Fault::Enrolment:
            return "The learner is not enrolled in the course.";
        case Fault::Site:
            return "The site is not set up for the player.";
        case Fault::ContentHost:
            return "The content host is not set up for the player.";
    }
    return "";
}

}  // namespace cueplay::app
