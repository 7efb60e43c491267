/*
 * Compares the REST endpoint's answers with those of a Moodle site, down to member order and
 * escaping where whole bodies are checked. Tests log in for a token and send a function name with
 * parameters, mostly through Call, which asks for JSON; the XML and parameter-mixing tests build
 * their requests with Post and Get instead. Where the exact text does not matter, the body is
 * parsed and single members are checked. User ids 3 and 4 are student1 and student2, and that
 * difference decides many permission results.
 */
#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

using RestAnswers = ServerFixture;
using nlohmann::ordered_json;

// These bodies are a real Moodle 4.5 site's answers for the same site layout, byte for byte.
TEST_F(RestAnswers, ScormListsAreMoodlesBodies) {
    std::string token = Login();
    // Compared as text, so the order of members and the form of numbers and booleans count as
    // well: "hidetoc" is 0 while "hidebrowse" is false.
    EXPECT_EQ(
        Call(token, "mod_scorm_get_scorms_by_courses", {{"courseids[0]", "2"}}).Body,
        R"({"scorms":[{"id":1,"coursemodule":2,"course":2,"name":"Loopback SCORM 1.2 Activity","packagesize":1082,"version":"SCORM_1.2","maxgrade":100,"grademethod":1,"whatgrade":0,"maxattempt":0,"forcecompleted":false,"forcenewattempt":0,"lastattemptlock":false,"launch":2,"skipview":0,"hidebrowse":false,"hidetoc":0,"auto":false,"popup":0,"timeopen":0,"timeclose":0,"scormtype":"local"}],"options":[{"name":"scormstandard","value":"0"}],"warnings":[]})");
    // Slashes are escaped as "\/", which parsing would hide. The organization has an empty launch
    // and no "extradata" member at all, rather than an empty list.
    EXPECT_EQ(
        Call(token, "mod_scorm_get_scorm_scoes", {{"scormid", "1"}}).Body,
        R"({"scoes":[{"id":1,"organization":"","parent":"\/","identifier":"ORG-LOOP","launch":"","scormtype":"","title":"Loopback SCORM Organization"},{"id":2,"organization":"ORG-LOOP","parent":"ORG-LOOP","identifier":"ITEM-LOOP-1","launch":"index.html","scormtype":"sco","title":"Loopback SCO One","extradata":[{"element":"isvisible","value":"true"},{"element":"masteryscore","value":"80"}]}],"warnings":[]})");
    // A learner without any tracks has 0 attempts; this is a normal answer and not an error.
    EXPECT_EQ(Call(token, "mod_scorm_get_scorm_attempt_count", {{"scormid", "1"}, {"userid", "3"}}).Body,
              R"({"attemptscount":0,"warnings":[]})");
}

TEST_F(RestAnswers, SiteInfoAndCourses) {
    std::string token = Login();
    auto info = Call(token, "core_webservice_get_site_info");
    EXPECT_EQ(info.ContentType, "application/json; charset=utf-8");
    // The search runs on the raw body because parsing would turn "\/" into "/". The port is part
    // of the site address, so it has to be taken from the running server.
    EXPECT_NE(info.Body.find(R"("siteurl":"http:\/\/127.0.0.1:)" + std::to_string(_server->Port()) + "\""),
              std::string::npos)
        << info.Body;
    ordered_json site = info.Json();
    EXPECT_EQ(site["sitename"], "Loopback Test Moodle");
    EXPECT_EQ(site["username"], "student1");
    EXPECT_EQ(site["fullname"], "Sam Student");
    EXPECT_EQ(site["userid"], 3);
    EXPECT_EQ(site["release"], "4.5 (Build: 20241007)");
    EXPECT_EQ(site["version"], "2024100700");
    EXPECT_EQ(site["userissiteadmin"], false);
    // Compared as ordered JSON, so "name" has to come before "value".
    EXPECT_EQ(site["advancedfeatures"][0], (ordered_json{{"name", "enablecompletion"}, {"value", 1}}));
    // The list depends on the service the token was issued for: the default login sees the SCORM
    // functions but not those for certificates.
    std::vector<std::string> functions;
    for (const auto& f : site["functions"])
        functions.push_back(f["name"]);
    EXPECT_NE(std::find(functions.begin(), functions.end(), "mod_scorm_insert_scorm_tracks"),
              functions.end());
    EXPECT_EQ(std::find(functions.begin(), functions.end(), "mod_customcert_reissue"), functions.end());

    auto courses = Call(token, "core_enrol_get_users_courses", {{"userid", "3"}}).Json();
    ASSERT_EQ(courses.size(), 1u);
    const auto& course = courses[0];
    // ordered_json keeps members in the order of the text, so begin() really is the first one
    // sent.
    EXPECT_EQ(course.begin().key(), "id");  // the mobile communicator reads the first member
    EXPECT_EQ(course["id"], 2);
    EXPECT_EQ(course["shortname"], "LOOPSCORM");
    EXPECT_EQ(course["fullname"], "Loopback SCORM Course");
    EXPECT_EQ(course["idnumber"], "LOOP-001");
    EXPECT_EQ(course["showgrades"], true);
    EXPECT_EQ(course["enablecompletion"], true);
    // The member is present with the value null.
    EXPECT_TRUE(course["progress"].is_null());
    EXPECT_EQ(course["completed"], false);
    EXPECT_EQ(course["visible"], 1);

    // The second learner sees both courses; an unreachable course id becomes a warning.
    std::string other = Login("student2", OTHER_PASSWORD);
    EXPECT_EQ(Call(other, "core_enrol_get_users_courses", {{"userid", "4"}}).Json().size(), 2u);
    // The indices 0 and 5 leave a gap, which is allowed. Student1 is not enrolled in course 3, so
    // that id yields a warning while course 2 is still listed; one unreachable course does not
    // fail the whole call.
    auto scorms =
        Call(token, "mod_scorm_get_scorms_by_courses", {{"courseids[0]", "3"}, {"courseids[5]", "2"}}).Json();
    EXPECT_EQ(scorms["scorms"].size(), 1u);
    EXPECT_EQ(scorms["warnings"][0], (ordered_json{{"item", "course"},
                                                   {"itemid", 3},
                                                   {"warningcode", "1"},
                                                   {"message", "No access rights in course context"}}));
}

// A failed call still has HTTP status 200, so a client can recognize it only by the "errorcode" in
// the body.
TEST_F(RestAnswers, ErrorsAreMoodlesWithStatus200) {
    std::string token = Login();
    std::string certificateToken = Login("student1", PASSWORD, "certificate");
    std::string outsider = Login("outsider", "outsider-pw");
    // An empty `exception` means that the class name is not compared for that case.
    struct Case {
        std::string token;
        std::string function;
        ParamList params;
        std::string errorCode;
        std::string exception;
    };
    // The C++ escapes stand for single backslashes, which is what the parsed body holds; in the
    // raw JSON further down each of them is doubled.
    const std::string invalidParameter = "core\\exception\\invalid_parameter_exception";
    // The first cases concern access: a missing or unknown token, a function that does not exist
    // or is not named, and a token of the wrong service. Then come parameters: a plain value where
    // a list is needed and the reverse, missing or extra names, and ids that are not plain
    // integers, so that "01" is refused just like "1a". The last ones are well formed but name an
    // unknown id, another user, or a course the caller is not enrolled in.
    for (const Case& c : {
             Case{"",
                  "core_webservice_get_site_info",
                  {},
                  "invalidtoken",
                  "core\\exception\\moodle_exception"},
             Case{
                 "0123456789abcdef0123456789abcdef", "core_webservice_get_site_info", {}, "invalidtoken", ""},
             Case{token, "core_course_get_contents", {}, "invalidrecord", "dml_missing_record_exception"},
             Case{token, "", {}, "invalidrecord", ""},
             Case{certificateToken,
                  "mod_scorm_get_scorm_scoes",
                  {{"scormid", "1"}},
                  "accessexception",
                  "webservice_access_exception"},
             Case{token, "mod_customcert_reissue", {}, "accessexception", ""},
             Case{token,
                  "mod_scorm_get_scorms_by_courses",
                  {{"courseids", "2"}},
                  "invalidparameter",
                  invalidParameter},
             Case{token, "mod_scorm_get_scorm_scoes", {}, "invalidparameter", ""},
             Case{token,
                  "mod_scorm_get_scorm_scoes",
                  {{"scormid", "1"}, {"extra", "x"}},
                  "invalidparameter",
                  ""},
             Case{token, "mod_scorm_get_scorm_scoes", {{"scormid", "01"}}, "invalidparameter", ""},
             Case{token, "mod_scorm_get_scorm_scoes", {{"scormid", "1a"}}, "invalidparameter", ""},
             Case{token, "mod_scorm_get_scorm_scoes", {{"scormid[0]", "1"}}, "invalidparameter", ""},
             Case{token,
                  "mod_scorm_insert_scorm_tracks",
                  {{"attempt", "1"},
                   {"scoid", "2"},
                   {"tracks[][element]", "cmi.suspend_data"},
                   {"tracks[][value]", "x"}},
                  "invalidparameter",
                  ""},
             Case{token,
                  "mod_scorm_insert_scorm_tracks",
                  {{"attempt", "1"}, {"scoid", "2"}, {"tracks[0][element]", "a"}},
                  "invalidparameter",
                  ""},
             Case{token,
                  "mod_scorm_insert_scorm_tracks",
                  {{"attempt", "1"}, {"scoid", "99"}, {"tracks[0][element]", "a"}, {"tracks[0][value]", "b"}},
                  "cannotfindsco",
                  "core\\exception\\moodle_exception"},
             Case{token, "mod_scorm_get_scorm_scoes", {{"scormid", "99"}}, "invalidrecord", ""},
             Case{token,
                  "core_enrol_get_users_courses",
                  {{"userid", "4"}},
                  "nopermissions",
                  "core\\exception\\required_capability_exception"},
             Case{token,
                  "mod_scorm_get_scorm_attempt_count",
                  {{"scormid", "1"}, {"userid", "4"}},
                  "nopermissions",
                  ""},
             Case{outsider,
                  "mod_scorm_get_scorm_user_data",
                  {{"scormid", "1"}, {"attempt", "1"}},
                  "requireloginerror",
                  "core\\exception\\require_login_exception"},
         }) {
        auto answer = Call(c.token, c.function, c.params);
        EXPECT_EQ(answer.Status, 200) << c.function;
        auto body = answer.Json();
        // On a successful answer the lookup gives null, which differs from the expected code; the
        // printed body then shows what came back.
        EXPECT_EQ(body["errorcode"], c.errorCode) << c.function << ": " << answer.Body;
        if (!c.exception.empty()) {
            EXPECT_EQ(body["exception"], c.exception) << c.function;
        }
        EXPECT_TRUE(body.contains("message")) << c.function;
        EXPECT_FALSE(body.contains("debuginfo")) << "debuginfo only when the site has debugging on";
    }
    // The whole body is compared here, which fixes the order exception, errorcode, message and
    // shows that nothing follows.
    EXPECT_EQ(
        Call("", "core_webservice_get_site_info").Body,
        R"({"exception":"core\\exception\\moodle_exception","errorcode":"invalidtoken","message":"Invalid token - token not found"})");
    // The message stays general and does not name the parameter; that detail appears only with
    // debugging on.
    EXPECT_EQ(
        Call(token, "mod_scorm_get_scorms_by_courses", {{"courseids", "2"}}).Body,
        R"({"exception":"core\\exception\\invalid_parameter_exception","errorcode":"invalidparameter","message":"Invalid parameter value detected"})");
}

TEST_F(RestAnswers, DebuggingAddsDebugInfo) {
    // This replaces the fixture's server with one whose seed turns debugging on, so the login has
    // to come after it.
    StartServer(":memory:", SeedWithSite("\"debugging\": true"));
    auto body = Call(Login(), "mod_scorm_get_scorm_scoes", {{"scormid", "1"}, {"extra", "x"}}).Json();
    // The text names the offending parameter in brackets, here "extra".
    EXPECT_EQ(body["debuginfo"], "Unexpected keys (extra) detected in parameter array.");
}

TEST_F(RestAnswers, WithoutTheJsonFormatTheAnswerIsXml) {
    std::string token = Login();
    // The form leaves out "moodlewsrestformat"; the other parameters are the usual ones.
    auto error = Post("/webservice/rest/server.php",
                      {{"wstoken", "nope"}, {"wsfunction", "core_webservice_get_site_info"}});
    EXPECT_EQ(error.Status, 200);
    EXPECT_EQ(error.ContentType, "application/xml; charset=utf-8");
    // The line breaks are part of the comparison. The class name has single backslashes here,
    // since XML does not escape them as JSON does.
    EXPECT_EQ(error.Body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<EXCEPTION "
              "class=\"core\\exception\\moodle_exception\">\n"
              "<ERRORCODE>invalidtoken</ERRORCODE>\n<MESSAGE>Invalid token - token not "
              "found</MESSAGE>\n</EXCEPTION>\n");
    auto count = Post("/webservice/rest/server.php", {{"wstoken", token},
                                                      {"wsfunction", "mod_scorm_get_scorm_attempt_count"},
                                                      {"scormid", "1"},
                                                      {"userid", "3"}});
    // An object becomes SINGLE with one KEY for each member, and a list becomes MULTIPLE. The
    // empty list of warnings keeps its opening and closing tags, with just a line break between
    // them.
    EXPECT_EQ(count.Body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<RESPONSE>\n<SINGLE>\n<KEY "
              "name=\"attemptscount\"><VALUE>0</VALUE>"
              "</KEY>\n<KEY name=\"warnings\"><MULTIPLE>\n</MULTIPLE>\n</KEY>\n</SINGLE>\n</RESPONSE>\n");
}

TEST_F(RestAnswers, QueryAndBodyParametersMix) {
    std::string token = Login();
    // "userid" is sent twice, as 4 in the address and 3 in the body, and the body wins. If the
    // address won, student1 would be asking about student2 and get "nopermissions" instead of a
    // count. The function name and the format come from the address alone, so both sources have to
    // be read.
    auto mixed =
        Post("/webservice/rest/server.php?" + Encode({{"wsfunction", "mod_scorm_get_scorm_attempt_count"},
                                                      {"moodlewsrestformat", "json"},
                                                      {"userid", "4"}}),
             {{"wstoken", token}, {"scormid", "1"}, {"userid", "3"}});
    EXPECT_EQ(mixed.Body, R"({"attemptscount":0,"warnings":[]})");
    const std::string query = Encode({{"wstoken", token},
                                      {"wsfunction", "mod_scorm_get_scorm_scoes"},
                                      {"moodlewsrestformat", "json"},
                                      {"scormid", "1"}});
    auto byGet = Get("/webservice/rest/server.php?" + query);
    // A GET request with everything in the address works too, token included.
    EXPECT_EQ(byGet.Json()["scoes"].size(), 2u);
    EXPECT_EQ(Get("//webservice/rest/server.php?" + query).Status, 404);  // slashes are not folded
    // A JSON body is not a form: its parameters are not seen.
    httplib::Client client("127.0.0.1", _server->Port());
    // The token inside the JSON text is valid, but it is not read, so the call counts as one
    // without a token. No format is seen either, which is why the error comes back as XML.
    auto json = client.Post("/webservice/rest/server.php",
                            R"({"wstoken":")" + token + R"(","wsfunction":"core_webservice_get_site_info"})",
                            "application/json");
    ASSERT_TRUE(json);
    EXPECT_NE(json->body.find("<ERRORCODE>invalidtoken</ERRORCODE>"), std::string::npos);
}

}  // namespace
}  // namespace cueplay::devserver::testing
