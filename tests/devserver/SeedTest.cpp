/*
 * Checks the seed parser and the text forms of a journal entry by direct calls, with no server
 * running. A minimal seed shows which values `Parse` fills in, and a table of faulty seeds must
 * each fail with a message that names the fault. The journal test builds one entry by hand and
 * looks for its secrets in both the log line and the JSON line.
 */
#include "devserver/Seed.h"

#include <gtest/gtest.h>

#include "devserver/RequestJournal.h"

namespace cueplay::devserver {
namespace {

TEST(SeedFile, FillsDefaultsForTheSmallestSeed) {
    Seed seed;
    std::string error;
    ASSERT_TRUE(
        SeedFile::Parse(R"({"users": [{"username": "u", "password": "p", "fullname": "Ann Lee Smith"}],
        "courses": [{"shortname": "C", "fullname": "Course", "users": ["u"], "scorms": [{"name": "Module A"}]}]})",
                        seed, error))
        << error;
    // The full name is split at its first space, so "Ann Lee Smith" leaves "Lee Smith" as the last
    // name.
    EXPECT_EQ(seed.Users[0].FirstName, "Ann");
    EXPECT_EQ(seed.Users[0].LastName, "Lee Smith");
    EXPECT_EQ(seed.Users[0].Email, "u@example.invalid");
    const SeedScorm& scorm = seed.Courses[0].Scorms[0];
    EXPECT_EQ(scorm.OrganizationIdentifier, "ORG-1");
    // Has to stop the test on failure, because the next check indexes the first SCO.
    ASSERT_EQ(scorm.Scoes.size(), 1u);
    EXPECT_EQ(scorm.Scoes[0].Launch, "index.html");
    EXPECT_TRUE(scorm.Certificate.Enabled);
    EXPECT_EQ(seed.Site.Services, (std::vector<std::string>{"moodle_mobile_app", "certificate"}));
}

TEST(SeedFile, NamesWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Naming `Case` on each element lets the loop deduce its list type. The seeds are otherwise
    // complete where it matters: the one with "pasword" also has a proper password, and the two
    // users named "u" differ in everything else.
    for (
        const Case& c : {
            Case{"{", "not valid JSON"},
            Case{"[]", "the seed must be an object"},
            Case{R"({"user": []})", "unknown member 'user'"},
            Case{R"({"users": [{"username": "u", "fullname": "U"}]})", "users[0] needs 'password'"},
            Case{R"({"users": [{"username": "u", "password": "p"}]})", "users[0] needs 'fullname'"},
            Case{R"({"users": [{"username": "u", "password": "p", "fullname": "U", "pasword": "x"}]})",
                 "users[0] has an unknown member 'pasword'"},
            Case{R"({"users": [{"username": "u", "password": "p", "fullname": "U"},
                                {"username": "u", "password": "q", "fullname": "V"}]})",
                 "'u' is given twice"},
            Case{R"({"courses": [{"shortname": "C", "fullname": "F", "users": ["ghost"]}]})",
                 "enrols 'ghost', who is not among the users"},
            Case{
                R"({"courses": [{"shortname": "C", "fullname": "F", "scorms": [{"name": "M", "maxattempt": -1}]}]})",
                "courses[0].scorms[0] 'maxattempt' must be a whole number of at least 0"},
            Case{R"({"site": {"services": "certificate"}})", "site 'services' must be an array"},
        }) {
        Seed seed;
        std::string error;
        EXPECT_FALSE(SeedFile::Parse(c.text, seed, error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(RequestJournal, LogLinesHideSecretsAndCutLongValues) {
    JournalEntry entry;
    entry.Method = "POST";
    entry.Path = "/login/token.php";
    // "Password" and "password[0]" must be hidden like the plain name, so neither letter case nor
    // an array index may defeat the match.
    entry.Body = {{"username", "sam"},       {"password", "s3cret"}, {"Password", "s3cret"},
                  {"password[0]", "s3cret"}, {"wstoken", "abc123"},  {"note", std::string(200, 'x') + "\n"}};
    entry.Status = 200;
    std::string line = RequestJournal::Describe(entry);
    EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    EXPECT_EQ(line.find("abc123"), std::string::npos) << line;
    EXPECT_NE(line.find("username=sam"), std::string::npos) << line;
    // 200 letters and the newline make 201 bytes: the count is that of the full value, not of the
    // part left after cutting.
    EXPECT_NE(line.find("(201 bytes)"), std::string::npos) << line;
    // The newline inside the note must not split the entry over two log lines.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::string json = RequestJournal::ToJsonLine(entry);
    EXPECT_EQ(json.find("s3cret"), std::string::npos) << json;
    EXPECT_EQ(json.find("abc123"), std::string::npos) << json;
}

}  // namespace
}  // namespace cueplay::devserver
