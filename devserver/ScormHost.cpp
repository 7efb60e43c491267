/*
 * Runs SCORM 1.2 packages in the browser under /scorm and keeps the learner's results in the
 * store. AddPackage unpacks a zip, ties it to the site's activity of the same title and publishes
 * it; Handle then routes requests to the index, the login, the package files, the activity page or
 * the commit. Login puts a token in the session table and in a cookie, which SessionUser maps back
 * to a user. ActivityPage hands the stored tracks to the page as starting values, and Commit
 * writes new ones. Packages and sessions have a mutex each.
 */
#include "devserver/ScormHost.h"

#include <httplib.h>
#include <unistd.h>

#include <cctype>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "devserver/Credentials.h"
#include "devserver/FormParams.h"
#include "devserver/MoodleFormat.h"
#include "devserver/ScormLmsPage.h"
#include "platform/bundle/ZipArchive.h"

namespace cueplay::devserver {
namespace {

namespace fs = std::filesystem;

// Reading and committing both use this attempt, so a learner who comes back goes on with the same
// tracks.
constexpr std::int64_t ATTEMPT = 1;
// This is 65536 bytes; a value one byte longer makes Commit refuse the whole request.
constexpr size_t MAX_ELEMENT_VALUE = 64 * 1024;

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string HtmlEscape(const std::string& s) {
    return MoodleFormat::XmlEscape(s);
}

void Html(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body, "text/html; charset=utf-8");
}

void JsonAnswer(httplib::Response& res, int status, const nlohmann::json& body) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(body.dump(), "application/json");
}

// The value of one cookie of the request.
std::string Cookie(const httplib::Request& req, const std::string& name) {
    // Each part is cut at its first '=' only: in "a=1; b=2=3" the second key, once its leading
    // space is gone, is "b" and its value "2=3". An absent cookie gives an empty string.
    std::string header = req.get_header_value("Cookie");
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        std::string part = header.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? header.size() : end + 1;
        size_t eq = part.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = part.substr(0, eq);
        key.erase(0, key.find_first_not_of(' '));
        if (key == name)
            return part.substr(eq + 1);
    }
    return {};
}

// A request the page itself made: no other site's page may post to the API with the learner's
// session (the cookie is SameSite=Strict already; an Origin that is not ours is refused too).
bool SameOrigin(const httplib::Request& req) {
    // A request without an Origin header passes. The comparison expects plain http, so a page
    // reached through https would be refused.
    if (!req.has_header("Origin"))
        return true;
    return req.get_header_value("Origin") == "http://" + req.get_header_value("Host");
}

}  // namespace

ScormHost::ScormHost(MoodleStore& store, std::function<std::int64_t()> clock)
    : _store(store), _clock(std::move(clock)) {}

// The error_code overload keeps a failed removal from throwing out of the destructor, which would
// end the program.
ScormHost::~ScormHost() {
    std::error_code ec;
    if (!_unpacked.empty())
        fs::remove_all(_unpacked, ec);
}

// The package is put in the map as the last step, so a failure on the way returns false and leaves
// the hosted packages as they were.
bool ScormHost::AddPackage(const fs::path& zip, std::string& error) {
    if (_unpacked.empty()) {
        std::string pattern = (fs::temp_directory_path() / "cueplay-serve-scorm-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the string's own buffer, and
        // pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) {
            error = "cannot make a folder for the packages";
            return false;
        }
        _unpacked = pattern;
    }
    fs::path folder;
    {
        std::lock_guard lock(_packageMutex);
        folder = _unpacked / std::to_string(_packages.size() + 1);
    }
    if (!bundle::ZipArchive::Extract(zip, folder, error))
        return false;
    pugi::xml_document manifest;
    if (!manifest.load_file((folder / "imsmanifest.xml").c_str())) {
        error = zip.string() + " has no readable imsmanifest.xml: it is not a SCORM package";
        return false;
    }
    pugi::xml_node organizations = manifest.child("manifest").child("organizations");
    std::string defaultOrg = organizations.attribute("default").as_string();
    pugi::xml_node organization =
        organizations.find_child_by_attribute("organization", "identifier", defaultOrg.c_str());
    // With no default organization, or one that matches nothing, the first one listed is used.
    if (!organization)
        organization = organizations.child("organization");
    std::string title = organization.child_value("title");
    // Only the first item is followed: an identifierref of "R1" leads to the resource with
    // identifier "R1", and its href is the launch file. pugixml gives empty handles for missing
    // nodes, so a missing link shows up as an empty launch below.
    pugi::xml_node item = organization.child("item");
    std::string resourceId = item.attribute("identifierref").as_string();
    pugi::xml_node resource = manifest.child("manifest")
                                  .child("resources")
                                  .find_child_by_attribute("resource", "identifier", resourceId.c_str());
    std::string launch = resource.attribute("href").as_string();
    std::string version = manifest.child("manifest").child("metadata").child_value("schemaversion");
    if (title.empty() || launch.empty()) {
        error = zip.string() + ": the manifest names no organisation title or no launch file";
        return false;
    }
    if (version != "1.2") {
        error = zip.string() + ": a SCORM " + (version.empty() ? "?" : version) +
                " package; this host runs SCORM 1.2";
        return false;
    }
    // The activity the package was uploaded to: the site's SCORM activity of that name.
    std::optional<ScormRecord> activity;
    // The names are gathered for the error message, so the loops go on after a match. The
    // comparison ignores case, and of two activities with the same name the first one wins.
    std::vector<std::string> names;
    for (const CourseRecord& course : _store.AllCourses()) {
        for (const ScormRecord& s : _store.ScormsInCourse(course.Id)) {
            names.push_back(s.Name);
            if (!activity && Lower(s.Name) == Lower(title))
                activity = s;
        }
    }
    if (!activity) {
        error = "no SCORM activity of the site is named \"" + title + "\" (it has:";
        for (const std::string& n : names)
            error += " \"" + n + "\"";
        error += ")";
        return false;
    }
    Package package;
    package.ScormId = activity->Id;
    package.ScoId = activity->LaunchScoId;
    package.Title = title;
    package.Launch = launch;
    if (!package.Files.SetRoot(folder.string(), error))
        return false;
    // Locked again only now, after the slow unpacking, so requests are not held up by it. A
    // package for an activity that already has one replaces it.
    std::lock_guard lock(_packageMutex);
    _packages[activity->Id] = std::move(package);
    return true;
}

std::optional<UserRecord> ScormHost::SessionUser(const httplib::Request& req) {
    std::string token = Cookie(req, SESSION_COOKIE);
    if (token.empty())
        return std::nullopt;
    std::int64_t userId = 0;
    {
        std::lock_guard lock(_sessionMutex);
        auto it = _sessions.find(token);
        if (it == _sessions.end())
            return std::nullopt;
        userId = it->second;
    }
    return _store.UserById(userId);
}

// A failed login answers 403 with the form again, a plain visit 200. returnTo can come from the
// request, so it is escaped before it goes into the page.
void ScormHost::LoginPage(httplib::Response& res, const std::string& returnTo, const std::string& problem) {
    Html(res, problem.empty() ? 200 : 403,
         ScormLmsPage::LoginForm(HtmlEscape(returnTo), problem.empty() ? "" : HtmlEscape(problem)));
}

// A return of "/scorm/5/" is kept, while "/scorm/5//x", one with a backslash or one outside
// /scorm/ falls back to the index.
void ScormHost::Login(const httplib::Request& req, httplib::Response& res) {
    ParamList fields = FormParams::ParseUrlEncoded(req.body);
    std::string username, password, returnTo = "/scorm/";
    for (const auto& [name, value] : fields) {
        if (name == "username")
            username = value;
        else if (name == "password")
            password = value;
        else if (name == "return")
            returnTo = value;
    }
    // Only back into this host: a login form must not send the learner anywhere else.
    if (returnTo.rfind("/scorm/", 0) != 0 || returnTo.find("//") != std::string::npos ||
        returnTo.find('\\') != std::string::npos)
        returnTo = "/scorm/";
    auto user = _store.Authenticate(username, password);
    if (!user) {
        LoginPage(res, returnTo, "Invalid login, please try again");
        return;
    }
    std::string token = Credentials::NewToken();
    {
        std::lock_guard lock(_sessionMutex);
        _sessions[token] = user->Id;
    }
    // 303 makes the browser fetch the target with GET, so a reload does not send the password
    // again.
    res.status = 303;
    res.set_header("Location", returnTo);
    // HttpOnly hides the token from scripts, including those of the hosted packages, which are
    // served from this same host.
    res.set_header("Set-Cookie",
                   std::string(SESSION_COOKIE) + "=" + token + "; Path=/scorm; HttpOnly; SameSite=Strict");
}

void ScormHost::ActivityPage(httplib::Response& res, const Package& package, const UserRecord& user) {
    // What the SCO starts with: its tracks of attempt 1, as the REST functions give them.
    nlohmann::json values = nlohmann::json::object();
    for (const TrackRecord& t : _store.Tracks(user.Id, package.ScormId, ATTEMPT, package.ScoId))
        values[t.Element] = t.Value;
    // The contains test comes first because operator[] on a missing key would add a null member.
    bool resuming = values.contains("cmi.core.exit") && values["cmi.core.exit"] == "suspend";
    std::string mastery;
    if (auto sco = _store.Sco(package.ScoId)) {
        for (const auto& [element, value] : sco->ExtraData)
            if (element == "masteryscore")
                mastery = value;
    }
    // A stored track wins over the default given as second argument. A learner without tracks
    // therefore starts as "not attempted" with a total time of "0000:00:00.00".
    nlohmann::json start = {
        {"cmi.core.student_id", user.Username},
        {"cmi.core.student_name",
         user.LastName.empty() ? user.FirstName : user.LastName + ", " + user.FirstName},
        {"cmi.core.credit", "credit"},
        {"cmi.core.entry", resuming ? "resume" : "ab-initio"},
        {"cmi.core.lesson_mode", "normal"},
        {"cmi.core.lesson_status", values.value("cmi.core.lesson_status", std::string("not attempted"))},
        {"cmi.core.lesson_location", values.value("cmi.core.lesson_location", std::string())},
        {"cmi.core.score.raw", values.value("cmi.core.score.raw", std::string())},
        {"cmi.core.score.min", values.value("cmi.core.score.min", std::string())},
        {"cmi.core.score.max", values.value("cmi.core.score.max", std::string())},
        {"cmi.core.total_time", values.value("cmi.core.total_time", std::string("0000:00:00.00"))},
        {"cmi.suspend_data", values.value("cmi.suspend_data", std::string())},
        {"cmi.launch_data", ""},
        {"cmi.comments", values.value("cmi.comments", std::string())},
        {"cmi.student_data.mastery_score", mastery},
    };
    // Inside a <script>: "<" cannot open a tag there once escaped.
    std::string startJson = start.dump(-1, ' ', true);
    std::string safe;
    for (char c : startJson)
        safe += c == '<' ? std::string("\\u003c") : std::string(1, c);
    // The launch path is relative, so it resolves below the activity's own address, which must end
    // in a slash.
    Html(res, 200,
         ScormLmsPage::ActivityPage(HtmlEscape(package.Title), HtmlEscape(user.FullName()), safe,
                                    "content/" + HtmlEscape(package.Launch)));
}

void ScormHost::Commit(const httplib::Request& req, httplib::Response& res, const Package& package,
                       const UserRecord& user) {
    if (!SameOrigin(req)) {
        JsonAnswer(res, 403, {{"result", false}, {"message", "not this site's page"}});
        return;
    }
    ParamList fields = FormParams::ParseUrlEncoded(req.body);
    // All fields are checked before the first write, so one bad field means that nothing of the
    // request is stored.
    for (const auto& [element, value] : fields) {
        if (element.rfind("cmi.", 0) != 0 || value.size() > MAX_ELEMENT_VALUE) {
            JsonAnswer(res, 400, {{"result", false}, {"message", "not a data model element: " + element}});
            return;
        }
    }
    // Read once, so the tracks of one commit share a time.
    std::int64_t now = _clock();
    _store.Batch([&] {
        for (const auto& [element, value] : fields)
            _store.WriteTrack(user.Id, package.ScormId, package.ScoId, ATTEMPT, element, value, now);
    });
    JsonAnswer(res, 200, {{"result", true}, {"stored", fields.size()}});
}

void ScormHost::Handle(const httplib::Request& req, httplib::Response& res, const std::string& path,
                       const ServeFile& serve) {
    if (path == "/scorm" || path == "/scorm/") {
        std::lock_guard lock(_packageMutex);
        std::string list;
        for (const auto& [id, p] : _packages)
            list += "<li><a href=\"/scorm/" + std::to_string(id) + "/\">" + HtmlEscape(p.Title) + "</a></li>";
        Html(res, 200, ScormLmsPage::Index(list));
        return;
    }
    if (path == "/scorm/login") {
        if (req.method != "POST") {
            LoginPage(res, "/scorm/", "");
            return;
        }
        Login(req, res);
        return;
    }
    // /scorm/<id>/...
    size_t idEnd = path.find('/', 7);
    // The offset 7 is the length of "/scorm/", which the path must start with by now. For
    // "/scorm/12/api/commit" the next slash is at 9, which gives idText "12" and rest
    // "/api/commit"; for "/scorm/12" rest stays empty.
    std::string idText = path.substr(7, idEnd == std::string::npos ? std::string::npos : idEnd - 7);
    std::string rest = idEnd == std::string::npos ? "" : path.substr(idEnd);
    char* end = nullptr;
    long long id = std::strtoll(idText.c_str(), &end, 10);
    const Package* found = nullptr;
    {
        std::lock_guard lock(_packageMutex);
        // The number must end where the text ends, so "12x" finds nothing; empty text would parse
        // as 0 and is ruled out separately.
        auto it = (!idText.empty() && *end == '\0') ? _packages.find(id) : _packages.end();
        if (it != _packages.end())
            found = &it->second;
    }
    if (!found) {
        Html(res, 404, ScormLmsPage::Index("<li>No package is hosted at " + HtmlEscape(path) + "</li>"));
        return;
    }
    const Package& package = *found;
    // Answered before the session lookup, so package files load without a login. substr(8) drops
    // "/content" but keeps the slash: "/content/index.html" is served as "/index.html".
    if (rest.rfind("/content/", 0) == 0) {
        serve(package.Files, rest.substr(8));
        return;
    }
    // Without the final slash the page's relative links would resolve against /scorm/ and lose the
    // activity id.
    if (rest.empty()) {
        res.status = 301;
        res.set_header("Location", path + "/");
        return;
    }
    auto user = SessionUser(req);
    // The path goes along as the return address, so the login leads back to this activity.
    if (rest == "/") {
        if (!user)
            LoginPage(res, path, "");
        else
            ActivityPage(res, package, *user);
        return;
    }
    // Here a missing session is answered with JSON and 401, not with the login form. Other methods
    // on this path fall through to the 404.
    if (rest == "/api/commit" && req.method == "POST") {
        if (!user)
            JsonAnswer(res, 401, {{"result", false}, {"message", "the session has ended: log in again"}});
        else
            Commit(req, res, package, *user);
        return;
    }
    Html(res, 404, ScormLmsPage::Index("<li>Nothing at " + HtmlEscape(path) + "</li>"));
}

}  // namespace cueplay::devserver
