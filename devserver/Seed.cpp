/*
 * Turns the JSON text of a seed into a checked Seed, or into one message saying what is wrong and
 * where. After parsing, the data is read from the top down: each object is wrapped in a Reader,
 * which hands the path of its place on to the array elements below it. Users, courses, activities,
 * SCOs and issuances are each filled as a local object and appended to their parent once their own
 * checks have passed. The first failure ends the run through the chained || tests. References
 * between names are checked last, and the caller's Seed is replaced only after that.
 */
#include "devserver/Seed.h"

#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace cueplay::devserver {
namespace {

using nlohmann::json;

// Reads one JSON object of the seed, naming the place of every problem ("courses[0].scorms[1]").
class Reader {
  public:
    // Keeps references to the value and the error string, so both must outlive the Reader; the
    // path is its own copy.
    Reader(const json& value, std::string where, std::string& error)
        : _value(value), _where(std::move(where)), _error(error) {}

    // Has to come first in each chain: OnlyMembers asks its iterator for keys, which the JSON
    // library allows for objects only.
    bool IsObject() {
        if (_value.is_object())
            return true;
        return Fail("must be an object");
    }

    // Refuses members the seed does not know, so a misspelt key is reported, not ignored.
    bool OnlyMembers(std::initializer_list<const char*> names) {
        // Built as std::string so that the lookup compares the text of the names, not the
        // addresses of the literals.
        std::set<std::string> known(names.begin(), names.end());
        for (auto it = _value.begin(); it != _value.end(); ++it) {
            if (!known.count(it.key()))
                return Fail("has an unknown member '" + it.key() + "'");
        }
        return true;
    }

    // An absent optional member leaves `out` untouched, so a default already in the struct
    // survives. A required member must be present and also non-empty, while an optional one may be
    // an empty string.
    bool Text(const char* name, std::string& out, bool required) {
        auto it = _value.find(name);
        if (it == _value.end())
            return !required || Fail(std::string("needs '") + name + "'");
        if (!it->is_string())
            return Fail(std::string("'") + name + "' must be a string");
        out = it->get<std::string>();
        if (required && out.empty())
            return Fail(std::string("'") + name + "' must not be empty");
        return true;
    }

    // Absent members keep the default in `out`, as in Text. With min 0, a value of 0 passes, while
    // -1 is refused; 5.0 is refused too, because the JSON library reads it as a floating-point
    // number.
    template <class Int>
    bool Number(const char* name, Int& out, long long min) {
        auto it = _value.find(name);
        if (it == _value.end())
            return true;
        if (!it->is_number_integer() || it->get<long long>() < min)
            return Fail(std::string("'") + name + "' must be a whole number of at least " +
                        std::to_string(min));
        // The range test above works on long long, before the value takes the caller's type.
        out = static_cast<Int>(it->get<long long>());
        return true;
    }

    bool Flag(const char* name, bool& out) {
        auto it = _value.find(name);
        if (it == _value.end())
            return true;
        if (!it->is_boolean())
            return Fail(std::string("'") + name + "' must be true or false");
        out = it->get<bool>();
        return true;
    }

    // An optional array member; `each` reads element i.
    template <class Each>
    bool Array(const char* name, Each each) {
        // A missing array counts as success and never calls `each`, just like an empty one; a
        // caller that must tell the two apart asks Member.
        auto it = _value.find(name);
        if (it == _value.end())
            return true;
        if (!it->is_array())
            return Fail(std::string("'") + name + "' must be an array");
        for (size_t i = 0; i < it->size(); ++i) {
            // Extends the path for the element: "courses[0]" with name "scorms" and i = 1 gives
            // "courses[0].scorms[1]", while the root's empty path gives "users[0]" without a
            // leading dot. `each` has already set the error when it returns false.
            if (!each((*it)[i], _where + (_where.empty() ? "" : ".") + name + "[" + std::to_string(i) + "]"))
                return false;
        }
        return true;
    }

    // Gives null for an absent member. The pointer leads into the parsed document and is valid
    // only as long as that document is.
    const json* Member(const char* name) const {
        auto it = _value.find(name);
        return it == _value.end() ? nullptr : &*it;
    }

    // Returns false in every case, so a check can set the message and fail in one return
    // statement. An empty path stands for the root, which is then called "the seed".
    bool Fail(const std::string& what) {
        _error = (_where.empty() ? std::string("the seed") : _where) + " " + what;
        return false;
    }

  private:
    const json& _value;
    std::string _where;
    std::string& _error;
};

// Reads a single element, not a whole list: Reader::Array calls it once per entry, and each call
// appends one string.
bool ReadStringList(const json& value, const std::string& where, std::vector<std::string>& out,
                    std::string& error) {
    if (!value.is_string() || value.get<std::string>().empty()) {
        error = where + " must be a non-empty string";
        return false;
    }
    out.push_back(value.get<std::string>());
    return true;
}

// Splits at the first space: "Ada Mary Smith" gives "Ada" and "Mary Smith". Without a space,
// substr receives npos and the whole text becomes the first name, with an empty last name.
void SplitFullName(const std::string& fullName, SeedUser& user) {
    size_t space = fullName.find(' ');
    user.FirstName = fullName.substr(0, space);
    user.LastName = space == std::string::npos ? std::string() : fullName.substr(space + 1);
}

bool ReadUser(const json& value, const std::string& where, Seed& seed, std::string& error) {
    Reader r(value, where, error);
    SeedUser user;
    std::string fullName;
    if (!r.IsObject() ||
        !r.OnlyMembers({"username", "password", "fullname", "firstname", "lastname", "email", "siteadmin"}) ||
        !r.Text("username", user.Username, true) || !r.Text("password", user.Password, true) ||
        !r.Text("fullname", fullName, false) || !r.Text("firstname", user.FirstName, false) ||
        !r.Text("lastname", user.LastName, false) || !r.Text("email", user.Email, false) ||
        !r.Flag("siteadmin", user.SiteAdmin))
        return false;
    // Separate names win: the full name is used only if neither of them was given. A full name
    // next to a last name alone is therefore not split, and the test below refuses the user for
    // want of a first name.
    if (!fullName.empty() && user.FirstName.empty() && user.LastName.empty())
        SplitFullName(fullName, user);
    if (user.FirstName.empty())
        return r.Fail("needs 'fullname' (or 'firstname' and 'lastname')");
    // The .invalid domain is reserved and never resolves, so a made-up address cannot reach a real
    // mailbox.
    if (user.Email.empty())
        user.Email = user.Username + "@example.invalid";
    seed.Users.push_back(std::move(user));
    return true;
}

bool ReadSco(const json& value, const std::string& where, SeedScorm& scorm, std::string& error) {
    Reader r(value, where, error);
    SeedSco sco;
    std::string mastery;
    // -1 marks "not given". The file cannot supply it, since Number refuses anything below 0, so a
    // mastery score of 0 is still told apart from an absent one.
    long long masteryScore = -1;
    if (!r.IsObject() || !r.OnlyMembers({"identifier", "title", "launch", "masteryscore"}) ||
        !r.Text("identifier", sco.Identifier, true) || !r.Text("title", sco.Title, false) ||
        !r.Text("launch", sco.Launch, false) || !r.Number("masteryscore", masteryScore, 0))
        return false;
    if (sco.Title.empty())
        sco.Title = sco.Identifier;
    // Written for each SCO read from the file; the seed has no member to change it.
    sco.ExtraData.emplace_back("isvisible", "true");
    if (masteryScore >= 0)
        sco.ExtraData.emplace_back("masteryscore", std::to_string(masteryScore));
    scorm.Scoes.push_back(std::move(sco));
    return true;
}

bool ReadIssue(const json& value, const std::string& where, SeedCertificate& cert, std::string& error) {
    Reader r(value, where, error);
    SeedIssue issue;
    if (!r.IsObject() || !r.OnlyMembers({"username", "days_ago"}) ||
        !r.Text("username", issue.Username, true) || !r.Number("days_ago", issue.DaysAgo, 0))
        return false;
    cert.Issued.push_back(std::move(issue));
    return true;
}

// Accepts a short form: true or false only switches the certificate on or off and keeps the
// default days. An object leaves Enabled as it was, which is true by default, and sets the
// details.
bool ReadCertificate(const json& value, const std::string& where, SeedCertificate& cert, std::string& error) {
    if (value.is_boolean()) {
        cert.Enabled = value.get<bool>();
        return true;
    }
    Reader r(value, where, error);
    // validity_days starts at 1 because 0 is the struct's mark for the site's default; leaving the
    // member out is the way to get that default.
    return r.IsObject() && r.OnlyMembers({"validity_days", "notice_days", "issued"}) &&
           r.Number("validity_days", cert.ValidityDays, 1) && r.Number("notice_days", cert.NoticeDays, 0) &&
           r.Array("issued",
                   [&](const json& v, const std::string& w) { return ReadIssue(v, w, cert, error); });
}

// `number` is the activity's running number over the whole seed, counted from 1, and it makes the
// default identifiers distinct from one another: the third activity gets "ORG-3" and "ITEM-3-1".
// Inserting an activity earlier in the file shifts the defaults of those after it.
bool ReadScorm(const json& value, const std::string& where, SeedCourse& course, size_t number,
               std::string& error) {
    Reader r(value, where, error);
    SeedScorm scorm;
    if (!r.IsObject() ||
        !r.OnlyMembers({"name", "organization", "organization_title", "scoes", "packagesize", "maxattempt",
                        "certificate"}) ||
        !r.Text("name", scorm.Name, true) || !r.Text("organization", scorm.OrganizationIdentifier, false) ||
        !r.Text("organization_title", scorm.OrganizationTitle, false) ||
        !r.Number("packagesize", scorm.PackageSize, 0) || !r.Number("maxattempt", scorm.MaxAttempt, 0) ||
        !r.Array("scoes", [&](const json& v, const std::string& w) { return ReadSco(v, w, scorm, error); }))
        return false;
    // Read apart from the chain above because the member may be a boolean or an object, which none
    // of the Reader's typed methods accepts.
    if (const json* cert = r.Member("certificate")) {
        if (!ReadCertificate(*cert, where + ".certificate", scorm.Certificate, error))
            return false;
    }
    if (scorm.OrganizationIdentifier.empty())
        scorm.OrganizationIdentifier = "ORG-" + std::to_string(number);
    if (scorm.OrganizationTitle.empty())
        scorm.OrganizationTitle = scorm.Name + " Organization";
    // Tests for the member, not for an empty list: without "scoes" the activity gets one default
    // SCO, while "scoes": [] leaves it with none.
    if (!r.Member("scoes")) {
        SeedSco sco;
        sco.Identifier = "ITEM-" + std::to_string(number) + "-1";
        sco.Title = scorm.Name;
        sco.Launch = "index.html";
        sco.ExtraData = {{"isvisible", "true"}, {"masteryscore", "80"}};
        scorm.Scoes.push_back(std::move(sco));
    }
    course.Scorms.push_back(std::move(scorm));
    return true;
}

bool ReadCourse(const json& value, const std::string& where, Seed& seed, size_t& scormNumber,
                std::string& error) {
    Reader r(value, where, error);
    SeedCourse course;
    if (!r.IsObject() ||
        !r.OnlyMembers({"shortname", "fullname", "idnumber", "summary", "users", "scorms"}) ||
        !r.Text("shortname", course.ShortName, true) || !r.Text("fullname", course.FullName, true) ||
        !r.Text("idnumber", course.IdNumber, false) || !r.Text("summary", course.Summary, false) ||
        !r.Array("users", [&](const json& v,
                              const std::string& w) { return ReadStringList(v, w, course.Users, error); }) ||
        !r.Array("scorms", [&](const json& v, const std::string& w) {
            // Counts up before the call and through a reference shared by all courses. If the
            // first course has two activities, the second course's first one gets number 3.
            // Activities with an identifier of their own use up a number too.
            return ReadScorm(v, w, course, ++scormNumber, error);
        }))
        return false;
    seed.Courses.push_back(std::move(course));
    return true;
}

// Writes straight into seed.Site, whose defaults stay for members that are absent.
bool ReadSite(const json& value, Seed& seed, std::string& error) {
    Reader r(value, "site", error);
    SeedSite& site = seed.Site;
    bool servicesGiven = value.is_object() && value.contains("services");
    // Collected apart because the site's list already holds default services, and appending would
    // add to them. A given list replaces the defaults as a whole, and an empty one leaves no
    // services.
    std::vector<std::string> services;
    if (!r.IsObject() ||
        !r.OnlyMembers({"name", "services", "token_lifetime_seconds", "debugging",
                        "certificate_validity_days", "certificate_notice_days"}) ||
        !r.Text("name", site.Name, false) ||
        !r.Array("services", [&](const json& v,
                                 const std::string& w) { return ReadStringList(v, w, services, error); }) ||
        !r.Number("token_lifetime_seconds", site.TokenLifetimeSeconds, 0) ||
        !r.Flag("debugging", site.Debugging) ||
        !r.Number("certificate_validity_days", site.CertificateValidityDays, 1) ||
        !r.Number("certificate_notice_days", site.CertificateNoticeDays, 0))
        return false;
    if (servicesGiven)
        site.Services = services;
    return true;
}

// Names that refer to each other must resolve, and natural keys must be unique.
bool CrossCheck(const Seed& seed, std::string& error) {
    // Filled completely before any course is looked at, so the lookups below do not depend on the
    // order of users in the file. insert().second is false when the name was already there.
    std::set<std::string> users;
    for (const auto& user : seed.Users) {
        if (!users.insert(user.Username).second) {
            error = "the user name '" + user.Username + "' is given twice";
            return false;
        }
    }
    std::set<std::string> courses;
    for (const auto& course : seed.Courses) {
        if (!courses.insert(course.ShortName).second) {
            error = "the course short name '" + course.ShortName + "' is given twice";
            return false;
        }
        for (const auto& name : course.Users) {
            if (!users.count(name)) {
                error = "course '" + course.ShortName + "' enrols '" + name + "', who is not among the users";
                return false;
            }
        }
        // Started anew for each course: two courses may each have an activity of the same name,
        // but one course may not have two.
        std::set<std::string> scorms;
        for (const auto& scorm : course.Scorms) {
            if (!scorms.insert(scorm.Name).second) {
                error =
                    "course '" + course.ShortName + "' has two SCORM activities named '" + scorm.Name + "'";
                return false;
            }
            // The learner must be among the seed's users but need not be enrolled in this course.
            for (const auto& issue : scorm.Certificate.Issued) {
                if (!users.count(issue.Username)) {
                    error = "the certificate of '" + scorm.Name + "' names '" + issue.Username +
                            "', who is not among the users";
                    return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

bool SeedFile::Parse(std::string_view text, Seed& out, std::string& error) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        error = std::string("the seed is not valid JSON: ") + e.what();
        return false;
    }
    Seed seed;
    Reader r(root, "", error);
    // Lives outside the course loop so that the numbering runs on from one course to the next.
    size_t scormNumber = 0;
    if (!r.IsObject() || !r.OnlyMembers({"site", "users", "courses"}) ||
        !r.Array("users", [&](const json& v, const std::string& w) { return ReadUser(v, w, seed, error); }) ||
        !r.Array("courses", [&](const json& v, const std::string& w) {
            return ReadCourse(v, w, seed, scormNumber, error);
        }))
        return false;
    if (const json* site = r.Member("site")) {
        if (!ReadSite(*site, seed, error))
            return false;
    }
    if (!CrossCheck(seed, error))
        return false;
    // The only write to `out`, so a caller keeps its earlier Seed unchanged after any failure.
    out = std::move(seed);
    return true;
}

bool SeedFile::Load(const std::string& path, Seed& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the seed file '" + path + "'";
        return false;
    }
    std::ostringstream text;
    // An empty file yields empty text, which Parse then reports as invalid JSON.
    text << in.rdbuf();
    if (!Parse(text.str(), out, error)) {
        // Puts the file name before the place, as in "seed.json: courses[0].scorms[1] needs
        // 'name'".
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace cueplay::devserver
