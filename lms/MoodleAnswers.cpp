/*
 * Turns the bodies of Moodle's web answers into typed values. Each public reader parses the body
 * afresh and keeps nothing between calls; most then check the outer shape and fetch members
 * through IntMember, BoolMember and StringMember, which share the lenient conversion in ToInt.
 * Text that is not JSON becomes a discarded value, which fails the object and array checks, so
 * most readers need no separate test for it. Courses and Scorms refuse the whole list over one bad
 * entry, while the lookups CourseId and ScoId skip such an entry and go on.
 */
#include "lms/MoodleAnswers.h"

#include <charconv>
#include <limits>

#include <nlohmann/json.hpp>

namespace cueplay::lms {
namespace {

using Json = nlohmann::json;

// The last argument turns exceptions off, so malformed text comes back as a discarded value
// instead of throwing into the caller's routine.
Json Parse(std::string_view body) {
    return Json::parse(body.begin(), body.end(), nullptr, false);
}

// Takes an integer, a boolean or a string holding a whole decimal number: 12, "12" and true give
// 12, 12 and 1. A fraction such as 1.0, null, or a list gives none.
std::optional<int32_t> ToInt(const Json& value) {
    int64_t number = 0;
    if (value.is_number_integer()) {
        number = value.get<int64_t>();
    } else if (value.is_boolean()) {
        number = value.get<bool>() ? 1 : 0;
    } else if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // The conversion stops at the first character that does not fit and still reports success,
        // so the end position must be checked too: "12a" is refused, as are " 12" and "+12".
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (ec != std::errc() || end != text.data() + text.size() || text.empty())
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // The number is held in 64 bits up to here so that 3000000000 can be compared with the limits
    // and refused rather than cut to a wrong value by the cast.
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(number);
}

std::optional<int32_t> IntMember(const Json& object, const char* name) {
    // Indexing a const object with a missing key is undefined in this library, so the presence
    // test has to come before the lookup.
    if (!object.is_object() || !object.contains(name))
        return std::nullopt;
    return ToInt(object[name]);
}

std::optional<bool> BoolMember(const Json& object, const char* name) {
    if (!object.is_object() || !object.contains(name))
        return std::nullopt;
    const Json& value = object[name];
    if (value.is_boolean())
        return value.get<bool>();
    // The words are tested before ToInt, which would refuse them. After that a nonzero integer
    // counts as true: "1" and 2 give true, "0" gives false, "yes" gives none.
    if (value.is_string() && (value == "true" || value == "false"))
        return value == "true";
    if (auto number = ToInt(value))
        return *number != 0;
    return std::nullopt;
}

// A number comes back as its JSON text, so 5 gives "5". A missing member, null or a boolean gives
// "", which the caller cannot tell from a stored empty string.
std::string StringMember(const Json& object, const char* name) {
    if (!object.is_object() || !object.contains(name))
        return "";
    const Json& value = object[name];
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return value.dump();
    return "";
}

// The suspend-data value in one of an SCO entry's element lists.
std::optional<std::string> ElementValue(const Json& list, const char* element) {
    if (!list.is_array())
        return std::nullopt;
    for (const Json& item : list) {
        // The first matching item with a value ends the search. A null value still counts as
        // present and gives "", not none.
        if (item.is_object() && StringMember(item, "element") == element && item.contains("value"))
            return StringMember(item, "value");
    }
    return std::nullopt;
}

}  // namespace

// `error` is written on failure only; after a success it still holds what the caller put there.
std::optional<std::string> MoodleAnswers::Token(std::string_view body, std::string& error) {
    Json answer = Parse(body);
    if (answer.is_discarded()) {
        error = "the answer is not JSON";
        return std::nullopt;
    }
    if (!answer.is_object() || !answer.contains("token")) {
        error = "the answer has no token member";
        return std::nullopt;
    }
    if (!answer["token"].is_string()) {
        error = "the token member is not a string";
        return std::nullopt;
    }
    return answer["token"].get<std::string>();
}

std::optional<CertValidityResponse> MoodleAnswers::CertValidity(std::string_view body) {
    Json answer = Parse(body);
    // The record arrives as JSON text inside a JSON string.
    if (answer.is_string())
        answer = Parse(answer.get_ref<const std::string&>());
    // A record sent as a plain object skips the second parse and is read the same way. All three
    // members must be readable, so the caller does not get a half-filled record.
    auto valid = BoolMember(answer, "valid");
    auto notified = IntMember(answer, "notified");
    auto timecreated = IntMember(answer, "timecreated");
    if (!valid || !notified || !timecreated)
        return std::nullopt;
    return CertValidityResponse{*valid, *notified, *timecreated};
}

std::optional<int32_t> MoodleAnswers::UserId(std::string_view body) {
    return IntMember(Parse(body), "userid");
}

int32_t MoodleAnswers::CourseId(std::string_view body, const std::string& courseName) {
    Json answer = Parse(body);
    if (!answer.is_array())
        return -1;
    for (const Json& course : answer) {
        if (StringMember(course, "shortname") != courseName && StringMember(course, "fullname") != courseName)
            continue;
        // A course that matches by name but has no readable id does not end the search; a later
        // match can still supply one.
        if (auto id = IntMember(course, "id"))
            return *id;
    }
    return -1;
}

std::optional<std::vector<MoodleCourse>> MoodleAnswers::Courses(std::string_view body) {
    Json answer = Parse(body);
    // Assigning a member to its own parent works because the library's assignment takes its
    // argument by value: the array is copied before the old object is released.
    if (answer.is_object() && answer.contains("courses"))
        answer = answer["courses"];
    if (!answer.is_array())
        return std::nullopt;
    std::vector<MoodleCourse> courses;
    for (const Json& course : answer) {
        auto id = IntMember(course, "id");
        if (!id)
            return std::nullopt;
        courses.push_back({*id, StringMember(course, "shortname"), StringMember(course, "fullname")});
    }
    return courses;
}

std::optional<std::vector<loading::Scorm>> MoodleAnswers::Scorms(std::string_view body) {
    Json answer = Parse(body);
    if (!answer.is_object() || !answer.contains("scorms") || !answer["scorms"].is_array())
        return std::nullopt;
    std::vector<loading::Scorm> scorms;
    for (const Json& scorm : answer["scorms"]) {
        // The id comes first because having one proves that the entry is an object, which the
        // indexing by "name" needs. The name must be a real string; a number is refused here,
        // unlike in StringMember.
        auto id = IntMember(scorm, "id");
        if (!id || !scorm.contains("name") || !scorm["name"].is_string())
            return std::nullopt;
        scorms.push_back({*id, scorm["name"].get<std::string>()});
    }
    return scorms;
}

int32_t MoodleAnswers::ScoId(std::string_view body, const std::string& launchFile) {
    Json answer = Parse(body);
    if (!answer.is_object() || !answer.contains("scoes") || !answer["scoes"].is_array())
        return -1;
    // Remembers the first partial match while the loop looks for an exact one. For "index.html",
    // an entry "content/index.html" with id 7 followed by "index.html" with id 9 gives 9; without
    // the second entry the result is 7.
    std::optional<int32_t> containing;
    for (const Json& sco : answer["scoes"]) {
        std::string launch = StringMember(sco, "launch");
        if (launch.find(launchFile) == std::string::npos)
            continue;
        auto id = IntMember(sco, "id");
        if (!id)
            continue;
        if (launch == launchFile)
            return *id;
        if (!containing)
            containing = id;
    }
    return containing.value_or(-1);
}

std::string MoodleAnswers::Text(std::string_view body) {
    Json answer = Parse(body);
    return answer.is_string() ? answer.get<std::string>() : std::string(body);
}

std::optional<int32_t> MoodleAnswers::AttemptCount(std::string_view body) {
    return IntMember(Parse(body), "attemptscount");
}

std::optional<std::string> MoodleAnswers::SuspendData(std::string_view body, int32_t scoId) {
    Json answer = Parse(body);
    if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_array())
        return std::nullopt;
    for (const Json& entry : answer["data"]) {
        // An entry without a readable scoid compares as unequal and is skipped. A match also
        // proves that the entry is an object, which value() below requires, as it throws on other
        // types.
        if (IntMember(entry, "scoid") != scoId)
            continue;
        // A stored empty string still counts as stored and keeps the default from being read. An
        // absent list becomes null, for which ElementValue returns none.
        if (auto stored = ElementValue(entry.value("userdata", Json()), "cmi.suspend_data"))
            return stored;
        return ElementValue(entry.value("defaultdata", Json()), "cmi.suspend_data");
    }
    return std::nullopt;
}

// The presence of both members decides; what the lists contain is not looked at.
bool MoodleAnswers::TracksConfirmed(std::string_view body) {
    Json answer = Parse(body);
    return answer.is_object() && answer.contains("trackids") && answer.contains("warnings");
}

// An answer that does not parse also gives "", so an empty code alone does not prove success.
std::string MoodleAnswers::ErrorCode(std::string_view body) {
    return StringMember(Parse(body), "errorcode");
}

}  // namespace cueplay::lms
