/*
 * Drives the SCORM pages of a running server over loopback HTTP: packages are zipped into a
 * temporary directory, added to the server, then played through login, page, content and commit.
 * `LogIn` stores the session cookie that `Request` sends from then on, so the order of calls
 * decides whether a test acts as a visitor or as student1. One test reads its commits back through
 * the REST helpers of the fixture, and the last one restarts the server with a content directory
 * to check its cross-origin answers.
 */
#include <fstream>

#include "platform/bundle/ZipArchive.h"
#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

// A package as `cueplay scorm` lays one out, for the seed's activity "Loopback SCORM 1.2 Activity".
std::string Manifest(const std::string& title, const std::string& version = "1.2") {
    // Title and version go in without XML escaping, so callers must pass text free of `<` and `&`.
    // The resource's href is the page the tests later expect as content/index.html.
    return "<?xml version=\"1.0\"?><manifest identifier=\"m\"><metadata><schema>ADL "
           "SCORM</schema><schemaversion>" +
           version +
           "</schemaversion></metadata><organizations default=\"ORG\"><organization "
           "identifier=\"ORG\"><title>" +
           title +
           "</title><item identifier=\"I\" identifierref=\"R\"><title>t</title></item></organization>"
           "</organizations><resources><resource identifier=\"R\" type=\"webcontent\" href=\"index.html\">"
           "<file href=\"index.html\"/></resource></resources></manifest>";
}

class ScormHostTest : public ServerFixture {
  protected:
    void SetUp() override { StartServer(); }

    // Returns the path that `AddPackage` takes. A failed write is recorded as a test failure but
    // does not stop the test, so the path comes back even then.
    std::string Package(const std::string& name, const std::vector<bundle::ZipArchive::Entry>& entries) {
        std::string file = _dir.File(name);
        std::string error;
        EXPECT_TRUE(bundle::ZipArchive::Write(file, entries, error)) << error;
        return file;
    }
    // The title is in lower case while the seed spells it "Loopback SCORM 1.2 Activity", so adding
    // this package also requires a match that ignores case.
    std::string GoodPackage() {
        return Package("good.zip", {{"imsmanifest.xml", {}, Manifest("loopback scorm 1.2 activity")},
                                    {"index.html", {}, "<p>the player</p>"}});
    }

    // Each call opens its own client, so only `_cookie` carries a session from one request to the
    // next. Any method other than "GET" is sent as a form POST, and a GET ignores `body`.
    httplib::Result Request(const std::string& method, const std::string& path, const std::string& body = "",
                            httplib::Headers headers = {}) {
        httplib::Client client("127.0.0.1", _server->Port());
        if (!_cookie.empty())
            headers.emplace("Cookie", _cookie);
        if (method == "GET")
            return client.Get(path.c_str(), headers);
        return client.Post(path.c_str(), headers, body, "application/x-www-form-urlencoded");
    }

    // Leaves its outcome in `_loginStatus`, because ASSERT_TRUE needs a function that returns
    // void. The cookie is replaced only on a 303, so a refused login keeps whatever session was
    // there before.
    void LogIn(const std::string& password = PASSWORD) {
        auto res =
            Request("POST", "/scorm/login",
                    Encode({{"username", "student1"}, {"password", password}, {"return", "/scorm/1/"}}));
        ASSERT_TRUE(res);
        if (res->status == 303) {
            std::string cookie = res->get_header_value("Set-Cookie");
            _setCookie = cookie;
            // A Cookie header takes only the name and value: "a=b; HttpOnly" becomes "a=b".
            // Without a semicolon the whole text is kept.
            _cookie = cookie.substr(0, cookie.find(';'));
        }
        _loginStatus = res->status;
    }

    // Goes away with the fixture object, after TearDown has stopped the server, so the files
    // outlive the server that uses them.
    TempDir _dir;
    std::string _cookie;
    // The whole header, kept for checks on attributes that `_cookie` has lost.
    std::string _setCookie;
    int _loginStatus = 0;
};

TEST_F(ScormHostTest, APackageRunsInTheActivitysPageAndItsCommitsAreTheActivitysTracks) {
    std::string error;
    ASSERT_TRUE(_server->AddPackage(GoodPackage(), error)) << error;

    auto index = Request("GET", "/scorm/");
    ASSERT_TRUE(index);
    EXPECT_NE(index->body.find("href=\"/scorm/1/\""), std::string::npos) << index->body;
    auto anonymous = Request("GET", "/scorm/1/");
    ASSERT_TRUE(anonymous);
    EXPECT_NE(anonymous->body.find("name=\"password\""), std::string::npos) << "a login form first";

    LogIn("wrong password");
    EXPECT_EQ(_loginStatus, 403);
    LogIn();
    ASSERT_EQ(_loginStatus, 303);
    EXPECT_NE(_setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(_setCookie.find("SameSite=Strict"), std::string::npos);

    auto page = Request("GET", "/scorm/1/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("window.API"), std::string::npos);
    EXPECT_NE(page->body.find("\"cmi.core.student_id\":\"student1\""), std::string::npos);
    EXPECT_NE(page->body.find("src=\"content/index.html\""), std::string::npos);
    auto launched = Request("GET", "/scorm/1/content/index.html");
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->body, "<p>the player</p>");

    // The suspend data already contains percent signs, which `Encode` escapes again: %2F travels
    // as %252F. The server must decode exactly once; decoding twice would store "H4sI/x=".
    auto commit = Request("POST", "/scorm/1/api/commit",
                          Encode({{"cmi.core.score.raw", "83"}, {"cmi.suspend_data", "H4sI%2Fx%3D"}}));
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->status, 200) << commit->body;

    // The REST side reads the same tracks.
    std::string token = Login();
    auto data = Call(token, "mod_scorm_get_scorm_user_data", {{"scormid", "1"}, {"attempt", "1"}}).Json();
    // Flattens the answer into element and value. A value that is not a JSON string is taken as
    // its JSON text, so 83 and "83" compare alike.
    std::map<std::string, std::string> tracks;
    for (const auto& sco : data["data"])
        for (const auto& t : sco["userdata"])
            tracks[t["element"].get<std::string>()] =
                t["value"].is_string() ? t["value"].get<std::string>() : t["value"].dump();
    EXPECT_EQ(tracks["cmi.core.score.raw"], "83");
    EXPECT_EQ(tracks["cmi.suspend_data"], "H4sI%2Fx%3D");

    // The next launch starts from them.
    page = Request("GET", "/scorm/1/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("\"cmi.suspend_data\":\"H4sI%2Fx%3D\""), std::string::npos);
}

TEST_F(ScormHostTest, TheApiServesOnlyItsOwnLoggedInPage) {
    std::string error;
    ASSERT_TRUE(_server->AddPackage(GoodPackage(), error)) << error;
    auto noSession = Request("POST", "/scorm/1/api/commit", Encode({{"cmi.core.score.raw", "1"}}));
    ASSERT_TRUE(noSession);
    EXPECT_EQ(noSession->status, 401);
    LogIn();
    // The session and the element are acceptable here, so the Origin header alone accounts for the
    // 403.
    auto foreign = Request("POST", "/scorm/1/api/commit", Encode({{"cmi.core.score.raw", "1"}}),
                           {{"Origin", "http://evil.example"}});
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 403);
    // Now the session is valid and no Origin is sent, which leaves the element name as the reason
    // for the 400.
    auto notCmi = Request("POST", "/scorm/1/api/commit", Encode({{"password", "x"}}));
    ASSERT_TRUE(notCmi);
    EXPECT_EQ(notCmi->status, 400);
    // A login form may only lead back into the SCORM pages.
    _cookie.clear();
    // "//evil.example/" starts with a slash like a local path, but a browser takes it as another
    // host. The answer falls back to the SCORM index.
    auto away =
        Request("POST", "/scorm/login",
                Encode({{"username", "student1"}, {"password", PASSWORD}, {"return", "//evil.example/"}}));
    ASSERT_TRUE(away);
    EXPECT_EQ(away->get_header_value("Location"), "/scorm/");
}

TEST_F(ScormHostTest, RefusesPackagesItCannotHostSafely) {
    struct Case {
        const char* what;
        std::vector<bundle::ZipArchive::Entry> entries;
        const char* error;
    };
    // Each case has one reason to be refused. The second expects the error to name the activity
    // the site does have, not the unknown title; the third uses a matching title, so only the
    // version stands in the way.
    std::vector<Case> cases = {
        {"no manifest", {{"index.html", {}, "x"}}, "imsmanifest.xml"},
        {"no activity of that name",
         {{"imsmanifest.xml", {}, Manifest("Unknown Module")}},
         "Loopback SCORM 1.2 Activity"},
        {"another SCORM version",
         {{"imsmanifest.xml", {}, Manifest("Loopback SCORM 1.2 Activity", "2004 4th Edition")}},
         "SCORM 2004"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(_server->AddPackage(Package("bad" + std::to_string(n++) + ".zip", c.entries), error))
            << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(ScormHostTest, TheContentHostAnswersOtherOriginsAndTheirPreflight) {
    // Replaces the server that SetUp started. `Request` asks for the port on each call, so it
    // reaches the new one.
    StartServer(":memory:", SEED, _dir.Path().string());
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is requested. It is written after the start, so the server has to find files that appear
    // later.
    std::ofstream(_dir.Path() / "catalogue.xml") << "<BundlesData/>";
    auto file = Request("GET", "/catalogue.xml", "", {{"Origin", "http://localhost:9"}});
    ASSERT_TRUE(file);
    EXPECT_EQ(file->get_header_value("Access-Control-Allow-Origin"), "*");
    // `Request` sends only GET and POST, so the OPTIONS request needs a client of its own.
    httplib::Client client("127.0.0.1", _server->Port());
    auto preflight = client.Options("/catalogue.xml", {{"Origin", "http://localhost:9"},
                                                       {"Access-Control-Request-Method", "GET"},
                                                       {"Access-Control-Request-Headers", "range"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    // The search is case-sensitive: the request asks for "range", yet the answer must spell it
    // "Range".
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Range"), std::string::npos);
}

}  // namespace
}  // namespace cueplay::devserver::testing
