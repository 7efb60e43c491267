/*
 * Exercises the development server's token endpoint over HTTP: which logins earn a token, how
 * refusals are worded, and what becomes of a token once its lifetime is over. Post and Get show
 * the raw answers, Login reduces an answer to its token, and Call spends that token on a REST
 * function. Tests that need other site settings restart the server through StartServer and
 * SeedWithSite before logging in, so their tokens come from the restarted server.
 */
#include <algorithm>
#include <cctype>

#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

using TokenEndpoint = ServerFixture;

TEST_F(TokenEndpoint, IssuesTheSameTokenAgainByPostOrGet) {
    auto first = Post("/login/token.php",
                      {{"username", "student1"}, {"password", PASSWORD}, {"service", "moodle_mobile_app"}});
    EXPECT_EQ(first.Status, 200);
    EXPECT_EQ(first.ContentType, "application/json; charset=utf-8");
    std::string token = first.Json()["token"];
    // Comparing the text and not the parsed JSON also pins the order of the members and the
    // absence of blanks.
    EXPECT_EQ(first.Body, R"({"token":")" + token + R"(","privatetoken":null})");
    EXPECT_EQ(token.size(), 32u);
    EXPECT_TRUE(
        std::all_of(token.begin(), token.end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));

    // Without Encode the password would end at its & and its + would be read as a blank.
    auto byGet =
        Get("/login/token.php?" +
            Encode({{"username", "student1"}, {"password", PASSWORD}, {"service", "moodle_mobile_app"}}));
    EXPECT_EQ(byGet.Json()["token"], token);
    // Not every web server in front of a site folds a doubled slash, and neither does this one, so a
    // client that sends "//login/token.php" is noticed.
    auto doubled = Post("//login/token.php",
                        {{"username", "student1"}, {"password", PASSWORD}, {"service", "moodle_mobile_app"}});
    EXPECT_EQ(doubled.Status, 405);

    // A token belongs to one user and one service: changing either of them gives a different
    // token.
    std::string certificate = Login("student1", PASSWORD, "certificate");
    EXPECT_FALSE(certificate.empty());
    EXPECT_NE(certificate, token);
    EXPECT_NE(Login("student2", OTHER_PASSWORD), token);
}

TEST_F(TokenEndpoint, RefusalsAreMoodlesExactBodies) {
    const std::string invalidLogin =
        R"({"error":"Invalid login, please try again","errorcode":"invalidlogin","stacktrace":null,"debuginfo":null,"reproductionlink":null})";
    // The js delimiter is needed because the message has a closing bracket followed by a quote,
    // which would end a plain raw string early.
    const std::string noService =
        R"js({"error":"Web service is not available (it doesn't exist or might be disabled)","errorcode":"servicenotavailable","stacktrace":null,"debuginfo":null,"reproductionlink":null})js";
    struct Case {
        ParamList params;
        std::string body;
    };
    for (const Case& c : {
             Case{{{"username", "student1"}, {"password", "wrong"}, {"service", "moodle_mobile_app"}},
                  invalidLogin},
             Case{{{"username", "nobody"}, {"password", PASSWORD}, {"service", "moodle_mobile_app"}},
                  invalidLogin},
             Case{{{"username", "student1"}, {"password", ""}, {"service", "moodle_mobile_app"}},
                  invalidLogin},
             // A wrong password is reported before an unknown service, as Moodle checks the login first.
             Case{{{"username", "student1"}, {"password", "wrong"}, {"service", "nope"}}, invalidLogin},
             Case{{{"username", "student1"}, {"password", PASSWORD}, {"service", "nope"}}, noService},
         }) {
        auto answer = Post("/login/token.php", c.params);
        // A refusal also comes with status 200, so a client has to read the body to notice it.
        EXPECT_EQ(answer.Status, 200);
        EXPECT_EQ(answer.Body, c.body);
    }
    // Leaving the password out differs from sending it empty, which is answered with invalidlogin
    // above.
    auto missing = Post("/login/token.php", {{"username", "student1"}, {"service", "moodle_mobile_app"}});
    EXPECT_EQ(missing.Json()["errorcode"], "missingparam");
    EXPECT_FALSE(missing.Json().contains("exception"));
}

TEST_F(TokenEndpoint, AnExpiredTokenAnswersAccessExceptionOnceThenInvalidToken) {
    StartServer(":memory:", SeedWithSite("\"token_lifetime_seconds\": 3600"));
    std::string token = Login();
    ASSERT_FALSE(token.empty());
    EXPECT_EQ(Call(token, "core_webservice_get_site_info").Json()["userid"], 3);
    // Exactly the lifetime: the token has already expired at 3600 seconds, not one second later.
    _now += 3600;
    auto first = Call(token, "core_webservice_get_site_info").Json();
    EXPECT_EQ(first["errorcode"], "accessexception");
    EXPECT_EQ(first["exception"], "webservice_access_exception");
    // The same call gets a different answer the second time, so the order of these two calls
    // matters.
    EXPECT_EQ(Call(token, "core_webservice_get_site_info").Json()["errorcode"], "invalidtoken");
    std::string renewed = Login();
    EXPECT_FALSE(renewed.empty());
    EXPECT_NE(renewed, token);
    EXPECT_EQ(Call(renewed, "core_webservice_get_site_info").Json()["userid"], 3);
}

TEST_F(TokenEndpoint, ADisabledServiceIsNotAvailable) {
    // The list leaves out certificate, a service that the unchanged SEED offers.
    StartServer(":memory:", SeedWithSite("\"services\": [\"moodle_mobile_app\"]"));
    EXPECT_FALSE(Login().empty());
    EXPECT_EQ(Post("/login/token.php",
                   {{"username", "student1"}, {"password", PASSWORD}, {"service", "certificate"}})
                  .Json()["errorcode"],
              "servicenotavailable");
}

}  // namespace
}  // namespace cueplay::devserver::testing
