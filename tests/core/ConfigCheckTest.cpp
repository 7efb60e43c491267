/*
 * Checks the settings checker and the name suggestion behind its "did you mean" hints. Check takes
 * the whole text of a settings file and returns a list of problems, each with a line number, a
 * severity and a message. Most cases add one bad line to a good file and look for the expected
 * problem.
 */
#include <gtest/gtest.h>

#include "core/ConfigCheck.h"
#include "core/NearestName.h"

namespace cueplay::core {
namespace {

const std::string GOOD =
    "content-host-url: https://content.example.org/\nmoodle-url: https://moodle.example.org/\n"
    "course-name: Valve maintenance\ncerts-enabled: TRUE\ninstructions-enabled: false\n";

// Renders each problem as its line number, severity and message. It serves as failure text and
// also as the text searched for missing settings.
std::string Dump(const std::vector<ConfigCheck::Problem>& problems) {
    std::string out;
    for (const auto& p : problems)
        out += std::to_string(p.Line) + (p.IsError ? " error: " : " warning: ") + p.Message + "\n";
    return out;
}

TEST(ConfigCheckTest, AFileThePlayerReadsAsMeantHasNoProblems) {
    EXPECT_TRUE(ConfigCheck::Check(GOOD).empty()) << Dump(ConfigCheck::Check(GOOD));
    // Plain http on this machine (a development server) is nobody's secret.
    std::string local = GOOD;
    // 27 is the length of the address being replaced, closing slash included; a different address
    // in GOOD needs a different number.
    local.replace(local.find("https://moodle.example.org/"), 27, "http://127.0.0.1:8088/");
    EXPECT_TRUE(ConfigCheck::Check(local + "\r\n\n").empty()) << Dump(ConfigCheck::Check(local));
}

TEST(ConfigCheckTest, EachMistakeIsToldWithItsLine) {
    struct Case {
        const char* line;  // appended as line 6 of a good file, or replacing what it names
        int at;
        bool error;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"moodle_url: https://moodle.example.org/", 6, true,
         "unknown key 'moodle_url' (did you mean 'moodle-url'?)"},
        {"Course-Name: Valve", 6, true, "unknown key 'Course-Name' (did you mean 'course-name'?)"},
        {"colour: blue", 6, true, "unknown key 'colour': the player ignores the line"},
        {"certs-enabled: yes", 6, true, "certs-enabled must be true or false, not 'yes'"},
        {"instructions-enabled: 1", 6, true, "instructions-enabled must be true or false, not '1'"},
        {"moodle-url: moodle.example.org", 6, true,
         "moodle-url 'moodle.example.org' does not start with https:// or http://: the player refuses it"},
        {"moodle-url: http://moodle.example.org/", 6, false, "moodle-url is plain http://"},
        {"content-host-url: content.example.org", 6, true,
         "does not start with https://, http:// or file://"},
        {"signup-url: www.example.org/signup", 6, true, "the create-account link leads nowhere"},
        {"moodle-url:", 6, true, "moodle-url has no value"},
        {"course-name https://x", 6, true,
         "not a setting: a line is 'key: value' (a colon after course-name)"},
        {"# settings of the kiosk", 6, false, "the file has no comments"},
        {"course-name: Pump care", 6, false,
         "course-name is given again (first on line 3); the player takes this last"},
    };
    for (const Case& c : cases) {
        std::vector<ConfigCheck::Problem> problems = ConfigCheck::Check(GOOD + c.line + "\n");
        bool found = false;
        // Looks for one match on line, severity and part of the message, and puts up with other
        // problems, since many cases repeat a key that GOOD already sets.
        for (const auto& p : problems)
            found = found || (p.Line == c.at && p.IsError == c.error &&
                              p.Message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << c.line << "\n" << Dump(problems);
    }
}

TEST(ConfigCheckTest, WhatTheFileLacksIsToldWithoutALine) {
    std::vector<ConfigCheck::Problem> problems = ConfigCheck::Check("certs-enabled: false\n");
    std::string all = Dump(problems);
    for (const char* text : {"0 error: moodle-url is missing: the player cannot log in",
                             "0 error: course-name is missing", "0 error: content-host-url is missing"})
        EXPECT_NE(all.find(text), std::string::npos) << text << "\n" << all;
}

TEST(NearestNameTest, SuggestsOnlyAClearlyNearestName) {
    // Choices and Choice, like Images and HitImages, lie close together, so a suggestion has to
    // pick the nearer one: "Choise" is one letter from Choice but two edits from Choices.
    const std::vector<std::string> names = {"CuePoints",        "Choices", "Choice",
                                            "optionsInSidebar", "Images",  "HitImages"};
    struct Case {
        const char* typed;
        const char* expected;  // nullptr: no suggestion
    } cases[] = {
        {"CuePionts", "CuePoints"},
        {"Choise", "Choice"},
        {"optionsInSideBar", "optionsInSidebar"},
        {"images", "Images"},
        {"Frobnicate", nullptr},
        {"Chioces", "Choices"},
        {"X", nullptr},
    };
    for (const auto& c : cases) {
        std::optional<std::string> got = NearestName::Find(c.typed, names);
        // Both sides turn "no suggestion" into the same text, which also keeps a null expected out
        // of the string comparison.
        EXPECT_EQ(got.value_or("<none>"), c.expected ? c.expected : "<none>") << c.typed;
    }
}

}  // namespace
}  // namespace cueplay::core
