/*
 * Checks the stored form of the suspend data and how SuspendData loads it. A record travels as
 * compact JSON that is gzipped, Base64-encoded and percent-encoded; helpers here build attempts
 * and such texts by hand, so that a fault can be planted in a chosen layer. Serialize and
 * Deserialize work on the current record, which is reached through static calls and does not
 * outlast its TestWorld, so tests that use it make a world first. Loading raises OnSusDataLoaded,
 * which LoadCounter listens to, and text that cannot be decoded gives the default record and a
 * logged error.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "platform/codec/Base64.h"
#include "platform/codec/Gzip.h"
#include "platform/codec/PercentEncoding.h"
#include "scoring/SuspendData.h"
#include "scoring/SuspendDataFormat.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::engine::LogLevel;
using cueplay::scoring::AttemptData;
using cueplay::scoring::SuspendData;
using cueplay::scoring::SuspendDataFormat;
using cueplay::testing::TestWorld;

namespace {

// Builds a finished attempt without ScoreManager, answering each question in order with no
// critical failure.
std::shared_ptr<AttemptData> Attempt(std::vector<bool> responses, float time) {
    auto attempt = std::make_shared<AttemptData>(static_cast<int>(responses.size()));
    for (size_t i = 0; i < responses.size(); ++i)
        attempt->RegisterResponse(responses[i], static_cast<int>(i), false);
    // The result is dropped on purpose: the call is there for the score it leaves in the attempt,
    // which ToJson writes as _score.
    attempt->GetScore();
    attempt->SetTime(time);
    return attempt;
}

// The stored text of a JSON document, as another writer might produce it.
std::string Stored(const std::string& json, int level = 6) {
    // The layers go on from the inside out: gzip yields raw bytes, Base64 turns them into text,
    // and percent-encoding escapes the '+', '/' and '=' that Base64 can contain.
    return codec::PercentEncoding::Encode(codec::Base64::Encode(codec::Gzip::Compress(json, level)));
}

// Letters and digits, and '%' only in %2B, %2F and %3D.
bool OnlyStoredAlphabet(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (std::isalnum(static_cast<unsigned char>(c)))
            continue;
        // Near the end of the text substr returns fewer than three characters, so a cut-off escape
        // such as "%2" matches none of the three and is refused.
        std::string escape = text.substr(i, 3);
        if (c != '%' || (escape != "%2B" && escape != "%2F" && escape != "%3D"))
            return false;
        // Skips the two hex digits; the loop's own increment steps over the '%'.
        i += 2;
    }
    // An empty text is refused, so a Serialize that returned nothing could not pass.
    return !text.empty();
}

// Counts the load events from its construction on. The id member must stay last: Subscribe calls
// back at once when a record already exists, and calls and sender have to be initialised by then,
// or their initialisers would wipe out that first call. The callback captures this, so a copy of
// the counter would not be counting.
struct LoadCounter {
    int calls = 0;
    SuspendData* sender = nullptr;
    int id = SuspendData::OnSusDataLoaded.Subscribe([this](SuspendData& data) {
        ++calls;
        sender = &data;
    });
};

TEST(SuspendDataFormatTest, LayerOneIsTheCompactJsonInMemberOrder) {
    SuspendData record;
    record.Progress = 2;
    record.NumAttempts = 1;
    record.BestAttempt = Attempt({true, false, true}, 75.5f);
    // Both members share one attempt here, yet the JSON spells it out in full under each name.
    record.LastAttempt = record.BestAttempt;
    EXPECT_EQ(SuspendDataFormat::ToJson(record),
              R"({"Progress":2,"NumAttempts":1,"BestAttempt":{"Responses":[true,false,true],"_score":66,)"
              R"("_time":75.5},"LastAttempt":{"Responses":[true,false,true],"_score":66,"_time":75.5},)"
              R"("DateOfLastPass":0})");
    // Absent attempts are written as null and read back as absent.
    EXPECT_EQ(SuspendDataFormat::ToJson(SuspendData{}),
              R"({"Progress":0,"NumAttempts":0,"BestAttempt":null,"LastAttempt":null,"DateOfLastPass":0})");
    EXPECT_FALSE(SuspendDataFormat::FromJson(SuspendDataFormat::ToJson(SuspendData{}))->BestAttempt);
}

TEST(SuspendDataFormatTest, TimeReadsBackToTheSameFloat) {
    // The values strain the decimal text: 0.1f and a third have no exact binary form, 1e-7f is
    // very small, and 16777217 is one more than a float can hold exactly, so the literal itself is
    // already 16777216.
    for (float time : {75.5f, 0.1f, 1.0f / 3.0f, 3723.25f, 1e-7f, 16777217.0f, 0.0f, 123456.789f}) {
        SuspendData record;
        record.BestAttempt = Attempt({true}, time);
        // Doubling a float of this size is exact, and it gives the two attempts different times,
        // so swapping them would show except at zero.
        record.LastAttempt = Attempt({false}, time * 2);
        auto back = SuspendDataFormat::Decode(SuspendDataFormat::Encode(record));
        ASSERT_TRUE(back);
        // Compared exactly, not with a tolerance, because the stored digits must give back the
        // very same float.
        EXPECT_EQ(back->BestAttempt->Time(), time);
        EXPECT_EQ(back->LastAttempt->Time(), time * 2);
    }
}

TEST(SuspendDataTest, SerializeThenDeserializeGivesTheRecordBack) {
    TestWorld tw;
    SuspendData::InitializeDefault();
    SuspendData& record = *SuspendData::Instance();
    record.Progress = 2;
    record.NumAttempts = 4;
    record.DateOfLastPass = 1766000000;
    // 4 of 5 right is 80 percent, a pass, so the Progress of 2 set above comes back as 3.
    record.BestAttempt = Attempt({true, true, true, true, false}, 61.25f);
    // Only question 1 gets a response, and a wrong one; the other two keep their initial false,
    // which gives the three false values and the score of 0 expected below.
    record.LastAttempt = std::make_shared<AttemptData>(3);
    record.LastAttempt->RegisterResponse(false, 1, true);  // a critical failure is not stored
    record.LastAttempt->GetScore();
    record.LastAttempt->SetTime(12.0f);

    std::string text = SuspendData::Serialize();
    SuspendData::Deserialize(text);
    // The record is looked up again instead of going on with the earlier reference, since a load
    // may put another object in its place.
    SuspendData& back = *SuspendData::Instance();
    EXPECT_EQ(back.Progress, 3);  // the passed best attempt lifts it
    EXPECT_EQ(back.NumAttempts, 4);
    EXPECT_EQ(back.DateOfLastPass, 1766000000);
    EXPECT_EQ(back.BestAttempt->Responses, std::vector<bool>({true, true, true, true, false}));
    EXPECT_EQ(back.BestAttempt->GetScore(), 80);
    EXPECT_EQ(back.BestAttempt->Time(), 61.25f);
    EXPECT_EQ(back.LastAttempt->Responses, std::vector<bool>({false, false, false}));
    EXPECT_EQ(back.LastAttempt->GetScore(), 0);
    EXPECT_EQ(back.LastAttempt->Time(), 12.0f);
    EXPECT_FALSE(back.BestAttempt->FailedCritical());
    EXPECT_FALSE(back.LastAttempt->FailedCritical());
    EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0);
}

TEST(SuspendDataTest, SerializeWithoutARecordMakesTheDefaultCurrent) {
    TestWorld tw;
    EXPECT_FALSE(SuspendData::Loaded());
    std::string text = SuspendData::Serialize();
    EXPECT_TRUE(SuspendData::Loaded());
    // The decoded records are compared as JSON, which covers all members at once and does not
    // depend on the exact compressed bytes.
    EXPECT_EQ(SuspendDataFormat::ToJson(*SuspendDataFormat::Decode(text)),
              SuspendDataFormat::ToJson(SuspendData{}));
}

TEST(SuspendDataTest, StoredTextUsesOnlyLettersDigitsAndThreeEscapes) {
    // First the checker itself is tried: a raw plus, a cut-off escape and an escape outside the
    // three must all be refused.
    EXPECT_FALSE(OnlyStoredAlphabet("ab+c"));
    EXPECT_FALSE(OnlyStoredAlphabet("ab%2"));
    EXPECT_FALSE(OnlyStoredAlphabet("ab%20"));
    TestWorld tw;
    bool sawPlus = false, sawSlash = false, sawPad = false;
    for (int n = 1; n <= 120; ++n) {
        SuspendData::InitializeDefault();
        SuspendData& record = *SuspendData::Instance();
        record.NumAttempts = n;
        record.DateOfLastPass = n * 104729;
        std::vector<bool> responses;
        // As 7 leaves 1 when divided by 3, every third answer is wrong and n shifts where that
        // starts: for n = 3 question 0 is wrong (3 % 3 is 0) and 1 and 2 are right (10 and 17
        // leave 1 and 2). The varied contents and lengths are meant to bring out different Base64
        // characters and padding.
        for (int i = 0; i < n; ++i)
            responses.push_back((i * 7 + n) % 3 != 0);
        record.BestAttempt = Attempt(responses, n * 1.37f);
        record.LastAttempt = Attempt(responses, n * 0.71f);
        std::string text = SuspendData::Serialize();
        ASSERT_TRUE(OnlyStoredAlphabet(text)) << text;
        sawPlus |= text.find("%2B") != std::string::npos;
        sawSlash |= text.find("%2F") != std::string::npos;
        sawPad |= text.find("%3D") != std::string::npos;
    }
    EXPECT_TRUE(sawPlus && sawSlash && sawPad);  // the sample did exercise every escape
}

TEST(SuspendDataTest, EscapedSlashesAndUnescapedBase64DecodeLikeTheStoredText) {
    TestWorld tw;
    SuspendData::InitializeDefault();
    SuspendData::Instance()->NumAttempts = 7;
    SuspendData::Instance()->BestAttempt = Attempt({true, false}, 3.0f);
    SuspendData::Instance()->LastAttempt = SuspendData::Instance()->BestAttempt;
    std::string stored;
    // Starts empty, so the search below finds no slash and the loop body runs at least once.
    std::string base64;
    // Find a record whose Base64 carries a slash, so the escaping is really exercised.
    for (int n = 0; base64.find('/') == std::string::npos; ++n) {
        SuspendData::Instance()->DateOfLastPass = n;
        stored = SuspendData::Serialize();
        base64 = codec::PercentEncoding::Decode(stored);
    }
    // Writes each slash as a backslash and a slash, the optional escape that JSON strings allow.
    std::string escaped;
    for (char c : base64)
        escaped += c == '/' ? std::string("\\/") : std::string(1, c);
    // Copied by value, because the loads below change the current record. A text that failed to
    // decode would give the default record, whose NumAttempts is 0 and not 7.
    int32_t date = SuspendData::Instance()->DateOfLastPass;

    for (const std::string& text : {stored, base64, escaped}) {
        SuspendData::Deserialize(text);
        EXPECT_EQ(SuspendData::Instance()->NumAttempts, 7) << text;
        EXPECT_EQ(SuspendData::Instance()->DateOfLastPass, date) << text;
    }
    EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0);
}

TEST(SuspendDataTest, UndecodableTextFallsBackToTheDefaultAndStillRaisesTheEvent) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The cases break one layer after another: Base64, gzip, JSON syntax, the top-level type, a
    // member's type, an array element's type, the integer range (4294967296 is 2 to the 32nd) and
    // the UTF-8 encoding.
    const Case cases[] = {
        {"not base64!", "Error deserializing suspend data: invalid Base64 character '!'"},
        {codec::Base64::Encode("plain, not gzip"), "Error deserializing suspend data: not gzip data"},
        {Stored("{\"Progress\":"), "Error deserializing suspend data: [json.exception.parse_error"},
        {Stored("[1,2]"), "Error deserializing suspend data: the suspend data is not a JSON object"},
        {Stored("{\"Progress\":\"two\"}"),
         "Error deserializing suspend data: member \"Progress\" is not an integer"},
        {Stored("{\"BestAttempt\":{\"Responses\":[1]}}"), "holds a non-boolean"},
        {Stored("{\"NumAttempts\":4294967296}"), "member \"NumAttempts\" is out of range"},
        {Stored("{\"Progress\":1,\"x\":\"\xff\"}"),
         "Error deserializing suspend data: invalid UTF-8 at byte"},
    };
    for (const Case& c : cases) {
        TestWorld tw;
        // Subscribed while no record exists, so it is not called at once; InitializeDefault raises
        // nothing either, which leaves the single call to Deserialize.
        LoadCounter counter;
        SuspendData::InitializeDefault();
        // Marks the old record, so that reading 0 afterwards proves it was replaced by the default
        // and not just left alone.
        SuspendData::Instance()->Progress = 3;
        SuspendData::Deserialize(c.text);
        EXPECT_EQ(counter.calls, 1) << c.text;
        EXPECT_EQ(SuspendData::Instance()->Progress, 0) << c.text;
        EXPECT_EQ(SuspendData::Instance()->NumAttempts, 0) << c.text;
        EXPECT_FALSE(SuspendData::Instance()->BestAttempt) << c.text;
        EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, c.reason)) << c.text;
    }
}

TEST(SuspendDataTest, EmptyTextIsTheDefaultRecordWithoutAnError) {
    // Two kinds of empty: no text at all, and properly encoded text whose JSON layer is empty.
    // Neither counts as an error.
    for (const std::string& text : {std::string(), Stored("")}) {
        TestWorld tw;
        LoadCounter counter;
        SuspendData::Deserialize(text);
        EXPECT_EQ(counter.calls, 1);
        ASSERT_TRUE(SuspendData::Loaded());
        EXPECT_EQ(SuspendData::Instance()->Progress, 0);
        EXPECT_FALSE(SuspendData::Instance()->BestAttempt);
        EXPECT_FALSE(SuspendData::Instance()->LastAttempt);
        EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0);
    }
}

TEST(SuspendDataTest, ReadsAnyGzipLevelIgnoresUnknownMembersAndDefaultsMissingOnes) {
    TestWorld tw;
    // Level 0 makes gzip store the data uncompressed. The attempt has only a _time, written as the
    // integer 4, which must still be read as a float.
    SuspendData::Deserialize(Stored(R"({"NumAttempts":2,"Extra":{"a":[1]},"LastAttempt":{"_time":4}})", 0));
    SuspendData& record = *SuspendData::Instance();
    EXPECT_EQ(record.NumAttempts, 2);
    EXPECT_EQ(record.Progress, 0);
    EXPECT_EQ(record.DateOfLastPass, 0);
    EXPECT_FALSE(record.BestAttempt);
    ASSERT_TRUE(record.LastAttempt);
    EXPECT_TRUE(record.LastAttempt->Responses.empty());
    EXPECT_EQ(record.LastAttempt->Time(), 4.0f);
    EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0);
}

TEST(SuspendDataTest, PassedBestAttemptRepairsTheProgress) {
    // Each case is score, stored progress, expected progress. A best score of 80 or more lifts the
    // progress to 3, while 79 leaves it at 2; a higher value such as 7 is not lowered.
    const std::tuple<int, int, int> cases[] = {{85, 2, 3}, {79, 2, 2}, {80, 0, 3}, {100, 3, 3}, {95, 7, 7}};
    for (auto [score, progress, expected] : cases) {
        TestWorld tw;
        // The single false response would score 0, so the lift can only come from the stored
        // _score.
        std::string json = "{\"Progress\":" + std::to_string(progress) +
                           ",\"BestAttempt\":{\"Responses\":[false],\"_score\":" + std::to_string(score) +
                           "}}";
        SuspendData::Deserialize(Stored(json));
        EXPECT_EQ(SuspendData::Instance()->Progress, expected) << score << " " << progress;
    }
}

TEST(SuspendDataTest, LateSubscriberIsCalledAtOnceAndEarlyOneOnlyOnLoad) {
    TestWorld tw;
    LoadCounter early;
    EXPECT_EQ(early.calls, 0);
    SuspendData::InitializeDefault();  // raises nothing
    EXPECT_EQ(early.calls, 0);

    LoadCounter late;  // a record exists: called at once, once
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(late.sender, SuspendData::Instance());
    EXPECT_EQ(early.calls, 0);

    // The late counter stands one ahead because of its call on subscribing; from here each load
    // adds one to both.
    SuspendData::Deserialize("");
    EXPECT_EQ(early.calls, 1);
    EXPECT_EQ(late.calls, 2);
    EXPECT_EQ(early.sender, SuspendData::Instance());

    // Removes only this subscriber by its id; the early one goes on counting.
    SuspendData::OnSusDataLoaded.Unsubscribe(late.id);
    SuspendData::Deserialize("");
    EXPECT_EQ(early.calls, 2);
    EXPECT_EQ(late.calls, 2);
}

TEST(SuspendDataTest, ANewWorldStartsWithoutARecord) {
    {
        // The inner scope ends this world before the next is made, so the record, though reached
        // statically, must not survive from one to the other.
        TestWorld tw;
        SuspendData::InitializeDefault();
        EXPECT_TRUE(SuspendData::Loaded());
    }
    TestWorld fresh;
    EXPECT_FALSE(SuspendData::Loaded());
}

}  // namespace
