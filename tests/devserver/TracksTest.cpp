/*
 * Checks how the development server stores SCORM tracks and reads them back through the REST
 * functions. ScoreTracks and SuspendTrack build the form parameters of a write, Call sends them,
 * and the tests then read track ids, attempt counts, user data or the server's journal. Track ids
 * are compared as exact numbers, so the order of the writes within a test is part of what it
 * expects.
 */
#include "tests/devserver/ServerFixture.h"

namespace cueplay::devserver::testing {
namespace {

using Tracks = ServerFixture;
using nlohmann::ordered_json;

// Two elements for attempt 1 of SCO 2. The indexes start at 3, so the server must accept a list
// that does not begin at 0. The score is passed as text because one test sends a value that is no
// number.
ParamList ScoreTracks(const std::string& score) {
    return {{"attempt", "1"},
            {"scoid", "2"},
            {"tracks[3][element]", "cmi.core.score.raw"},
            {"tracks[3][value]", score},
            {"tracks[4][element]", "cmi.core.lesson_status"},
            {"tracks[4][value]", "incomplete"}};
}

// One element, with the attempt left open so that a test can write to an attempt other than the
// first.
ParamList SuspendTrack(const std::string& data, const std::string& attempt = "1") {
    return {{"attempt", attempt},
            {"scoid", "2"},
            {"tracks[0][element]", "cmi.suspend_data"},
            {"tracks[0][value]", data}};
}

// The mobile communicator's way of finding the suspend data in the answer: the text after the
// second occurrence of the marker, up to the next element.
std::string CutSuspendData(const std::string& body) {
    // The marker runs up to the opening quote of the value, so the text after it is the value
    // itself, still in its escaped JSON form.
    const std::string marker = R"(cmi.suspend_data","value":")";
    size_t first = body.find(marker);
    // A failed first search is passed on as it is, because adding the marker's length to npos
    // would wrap round to a small position.
    size_t second = first == std::string::npos ? first : body.find(marker, first + marker.size());
    if (second == std::string::npos)
        return "<no second marker>";
    size_t start = second + marker.size();
    // The end is recognised by the start of a following element, so suspend data that came last in
    // its list would give "<no end>".
    size_t end = body.find(R"("},{)", start);
    return end == std::string::npos ? "<no end>" : body.substr(start, end - start);
}

TEST_F(Tracks, WritesCountAttemptsAndRewriteInPlace) {
    std::string token = Login();
    // User 3 is student1, the learner that Login uses by default. The count is returned as JSON so
    // that it can be compared with a plain number.
    auto count = [&](const std::string& user = "3") {
        return Call(token, "mod_scorm_get_scorm_attempt_count", {{"scormid", "1"}, {"userid", user}})
            .Json()["attemptscount"];
    };
    // Reading user data does not start an attempt.
    Call(token, "mod_scorm_get_scorm_user_data", {{"scormid", "1"}, {"attempt", "1"}});
    EXPECT_EQ(count(), 0);

    // A write answers with one id for each element saved, counted from 1 in a new database.
    EXPECT_EQ(Call(token, "mod_scorm_insert_scorm_tracks", ScoreTracks("85")).Body,
              R"({"trackids":[1,2],"warnings":[]})");
    EXPECT_EQ(count(), 1);
    // The suspend data is a new element of the same attempt, so it takes the next id and leaves
    // the attempt count alone.
    EXPECT_EQ(Call(token, "mod_scorm_insert_scorm_tracks", SuspendTrack("first")).Json()["trackids"],
              ordered_json({3}));
    // Rewriting elements returns their existing ids, in the order sent.
    EXPECT_EQ(Call(token, "mod_scorm_insert_scorm_tracks", SuspendTrack("second")).Json()["trackids"],
              ordered_json({3}));
    EXPECT_EQ(Call(token, "mod_scorm_insert_scorm_tracks", ScoreTracks("90")).Json()["trackids"],
              ordered_json({1, 2}));
    EXPECT_EQ(count(), 1);
    // Attempt numbers are not enforced: attempt 7 is another attempt.
    Call(token, "mod_scorm_insert_scorm_tracks", SuspendTrack("seventh", "7"));
    // The count is of attempts that hold tracks, not the highest number: attempts 1 and 7 make 2.
    EXPECT_EQ(count(), 2);
    // Another learner's tracks are their own.
    std::string other = Login("student2", OTHER_PASSWORD);
    EXPECT_EQ(Call(other, "mod_scorm_get_scorm_attempt_count", {{"scormid", "1"}, {"userid", "4"}})
                  .Json()["attemptscount"],
              0);
    // Ids run on across learners: 1 and 2 are the score and status, 3 and 4 the suspend data of
    // attempts 1 and 7, so the other learner's first track is 5.
    EXPECT_EQ(Call(other, "mod_scorm_insert_scorm_tracks", SuspendTrack("theirs")).Json()["trackids"],
              ordered_json({5}));
}

TEST_F(Tracks, AnElementThatIsNotSavedComesBackAsAWarning) {
    std::string token = Login();
    auto answer = Call(token, "mod_scorm_insert_scorm_tracks",
                       {{"attempt", "1"},
                        {"scoid", "2"},
                        {"tracks[0][element]", ""},
                        {"tracks[0][value]", "x"},
                        {"tracks[1][element]", "cmi.core.lesson_location"},
                        {"tracks[1][value]", "step 3"}})
                      .Json();
    // The element with the empty name uses up no id, and it does not stop the one after it from
    // being saved.
    EXPECT_EQ(answer["trackids"], ordered_json({1}));
    ASSERT_EQ(answer["warnings"].size(), 1u);
    EXPECT_EQ(answer["warnings"][0]["warningcode"], "1");
    EXPECT_EQ(answer["warnings"][0]["item"], "scorm");
}

TEST_F(Tracks, UserDataHasOneEntryPerScoWithDefaults) {
    std::string token = Login();
    // The value contains exactly one slash, which the check of the escaped text below relies on.
    const std::string suspend = "H4sIAAAAAAAA/6tWKkktLlGyUlAqS8wpTVWqBQBW7i7CEwAAAA==";
    Call(token, "mod_scorm_insert_scorm_tracks", ScoreTracks("85"));
    Call(token, "mod_scorm_insert_scorm_tracks", SuspendTrack(suspend));

    auto answer = Call(token, "mod_scorm_get_scorm_user_data", {{"scormid", "1"}, {"attempt", "1"}});
    // The raw answer is kept beside the parsed one, because parsing removes the escapes that
    // CutSuspendData has to meet.
    ordered_json body = answer.Json();
    // The organisation row has its own entry although no track was written for it.
    ASSERT_EQ(body["data"].size(), 2u);
    EXPECT_EQ(body["warnings"], ordered_json::array());
    const auto& organisation = body["data"][0];
    const auto& sco = body["data"][1];
    EXPECT_EQ(organisation["scoid"], 1);
    EXPECT_EQ(sco["scoid"], 2);

    // Returns a marker text for an absent element, so that absent and stored-but-empty can be told
    // apart.
    auto find = [](const ordered_json& list, const std::string& element) -> ordered_json {
        for (const auto& e : list) {
            if (e["element"] == element)
                return e["value"];
        }
        return "<missing>";
    };
    EXPECT_EQ(sco["userdata"][0], (ordered_json{{"element", "score_raw"}, {"value", 85}}));  // a number here
    EXPECT_EQ(sco["userdata"][1], (ordered_json{{"element", "status"}, {"value", "incomplete"}}));
    // The same score under its element name stays the text that was sent.
    EXPECT_EQ(find(sco["userdata"], "cmi.core.score.raw"), "85");
    EXPECT_EQ(find(sco["userdata"], "cmi.core.lesson_status"), "incomplete");
    EXPECT_EQ(find(sco["userdata"], "cmi.suspend_data"), suspend);
    EXPECT_EQ(sco["defaultdata"][0], (ordered_json{{"element", "cmi.core.entry"}, {"value", "ab-initio"}}));
    EXPECT_EQ(find(sco["defaultdata"], "cmi.suspend_data"), suspend) << "repeated, as Moodle does";
    EXPECT_EQ(find(sco["defaultdata"], "cmi.student_data.mastery_score"), "80");
    EXPECT_EQ(find(organisation["userdata"], "status"), "");
    EXPECT_EQ(find(organisation["defaultdata"], "cmi.suspend_data"), "");

    // As a real site writes it: slashes escaped, and the cut the player makes finds the stored text.
    std::string escaped = suspend;
    escaped.replace(escaped.find('/'), 1, "\\/");
    EXPECT_EQ(CutSuspendData(answer.Body), escaped);

    // Another attempt's data is empty.
    auto empty = Call(token, "mod_scorm_get_scorm_user_data", {{"scormid", "1"}, {"attempt", "2"}}).Json();
    // No track was written to attempt 2, so the element is absent, not empty.
    EXPECT_EQ(find(empty["data"][1]["userdata"], "cmi.suspend_data"), "<missing>");
}

TEST_F(Tracks, FractionalScoresAndTextValuesReadBack) {
    std::string token = Login();
    struct Case {
        const char* sent;
        ordered_json read;
    };
    // 66.666 comes back as the number 66.67, rounded to two decimals, and "85" as the number 85,
    // while text that is no number is returned unchanged. Every pass rewrites attempt 1, so the
    // read shows the latest score.
    for (const Case& c : {Case{"66.666", 66.67}, Case{"85", 85}, Case{"not a number", "not a number"}}) {
        Call(token, "mod_scorm_insert_scorm_tracks", ScoreTracks(c.sent));
        auto data = Call(token, "mod_scorm_get_scorm_user_data", {{"scormid", "1"}, {"attempt", "1"}}).Json();
        EXPECT_EQ(data["data"][1]["userdata"][0]["value"], c.read) << c.sent;
    }
}

}  // namespace
}  // namespace cueplay::devserver::testing

namespace cueplay::devserver::testing {
namespace {

TEST_F(Tracks, ARequestedFailureAnswersWithoutTrackIdsAndWritesNothing) {
    std::string token = Login();
    _server->FailFunction("mod_scorm_insert_scorm_tracks", "dmlwriteexception");
    auto failed = Call(token, "mod_scorm_insert_scorm_tracks", SuspendTrack("lost?"));
    EXPECT_EQ(failed.Status, 200);
    EXPECT_EQ(
        failed.Body,
        R"({"exception":"dml_write_exception","errorcode":"dmlwriteexception","message":"Error writing to database"})");
    // No attempt was counted, and the next write below still receives id 1: the failed call left
    // no track behind.
    EXPECT_EQ(Call(token, "mod_scorm_get_scorm_attempt_count", {{"scormid", "1"}, {"userid", "3"}})
                  .Json()["attemptscount"],
              0);
    // An empty error code lifts the requested failure.
    _server->FailFunction("mod_scorm_insert_scorm_tracks", "");
    EXPECT_EQ(Call(token, "mod_scorm_insert_scorm_tracks", SuspendTrack("kept")).Json()["trackids"],
              ordered_json({1}));
    // The journal holds both calls with their parameters, in order.
    auto calls = _server->Journal().Calls("mod_scorm_insert_scorm_tracks");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].ErrorCode, "dmlwriteexception");
    EXPECT_EQ(*calls[1].Param("tracks[0][value]"), "kept");
}

}  // namespace
}  // namespace cueplay::devserver::testing
