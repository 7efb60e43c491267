/*
 * Runs the web communicator against a fake page bridge and checks the traffic both ways. Outgoing
 * commands are read back as recorded script texts of the form onCallReceived(number,'data');
 * incoming calls are posted by method name and take effect when the test world steps a frame. The
 * platform must be set before the component starts, since off the web it logs an error instead of
 * sending its requests. Suspend data travels through the shared SuspendData instance, which the
 * tests fill or read around the communicator's calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lms/WebMoodleCommunicator.h"
#include "platform/engine/Application.h"
#include "platform/web/PageBridge.h"
#include "platform/web/PageScriptCall.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "scoring/SuspendDataFormat.h"
#include "tests/support/TestWorld.h"

namespace cueplay::lms {
namespace {

using scoring::AttemptData;
using scoring::SuspendData;

// The web build's communicator on a page the test plays: scripts sent to the page are recorded,
// the page's calls are posted into the bridge and arrive between frames.
class WebCommunicatorTest : public ::testing::Test {
  protected:
    // Platform and bridge are in place before the component is added, so its start already meets
    // the fake page. The bridge singleton owns the fake; page is only a borrowed pointer into it.
    void SetUp() override {
        engine::Application::SetPlatform(engine::RuntimePlatform::Web);
        web::PageBridge::SetInstance(std::make_unique<web::FakePageBridge>());
        page = static_cast<web::FakePageBridge*>(web::PageBridge::Instance());
        communicator = tw.World().CreateObject("Communicator")->AddComponent<WebMoodleCommunicator>();
    }
    // The platform is a process-wide setting that outlives the fixture, so it is put back for the
    // tests that follow.
    void TearDown() override { engine::Application::SetPlatform(engine::RuntimePlatform::Linux); }

    // Post only queues the call; the step that follows is what delivers it to the component.
    void FromPage(const char* method, const std::string& argument) {
        page->Post(WebMoodleCommunicator::PAGE_OBJECT_NAME, method, argument);
        tw.Step();
    }

    cueplay::testing::TestWorld tw;
    web::FakePageBridge* page = nullptr;
    WebMoodleCommunicator* communicator = nullptr;
};

// Comparing the whole list checks the order of the two requests and also that no other script was
// sent.
TEST_F(WebCommunicatorTest, AsksThePageForTheLearnerAndTheStoredStateAtStart) {
    tw.Step();
    EXPECT_EQ(page->Scripts(), (std::vector<std::string>{"onCallReceived(5,'')", "onCallReceived(4,'')"}));
    EXPECT_TRUE(tw.Logs().Contains("Requesting user id."));
    EXPECT_TRUE(tw.Logs().Contains("Requesting suspend data."));
}

TEST_F(WebCommunicatorTest, TakesWhatThePageDeliversBetweenFrames) {
    tw.Step();
    SuspendData stored;
    stored.Progress = 2;
    stored.NumAttempts = 4;
    std::string text = scoring::SuspendDataFormat::Encode(stored);
    page->Post(WebMoodleCommunicator::PAGE_OBJECT_NAME, "Msg_RecUsername", "student1");
    page->Post(WebMoodleCommunicator::PAGE_OBJECT_NAME, "Msg_RecSuspendData", text);
    page->Post(WebMoodleCommunicator::PAGE_OBJECT_NAME, "SetURL", "https://lms.example/moodle");
    EXPECT_TRUE(communicator->Username().empty()) << "nothing before the next frame";
    tw.Step();
    EXPECT_EQ(communicator->Username(), "student1");
    EXPECT_EQ(communicator->Domain(), "https://lms.example/moodle/");
    ASSERT_NE(SuspendData::Instance(), nullptr);
    EXPECT_EQ(SuspendData::Instance()->NumAttempts, 4);
    EXPECT_TRUE(tw.Logs().Contains("Got user name."));
    EXPECT_TRUE(tw.Logs().Contains("Got suspend data."));
    // Each delivery replaces the one before; an address with its own slash keeps it.
    FromPage("SetURL", "https://lms.example/");
    EXPECT_EQ(communicator->Domain(), "https://lms.example//");
}

TEST_F(WebCommunicatorTest, HandsAFinishedAttemptAndTheSuspendDataToThePage) {
    tw.Step();
    // Drops the two start requests, so that index 0 and 1 below are the score and the suspend
    // data.
    page->ClearScripts();
    SuspendData::InitializeDefault();
    AttemptData attempt(3);
    for (int i = 0; i < 3; ++i)
        attempt.RegisterResponse(true, i, false);
    // Three right answers out of three give the score 100, and 75.5 is exact in binary, so the
    // JSON text can be compared literally.
    attempt.SetTime(75.5f);
    SuspendData::Instance()->NumAttempts = 1;
    SuspendData::Instance()->BestAttempt = std::make_shared<AttemptData>(attempt);
    SuspendData::Instance()->LastAttempt = std::make_shared<AttemptData>(attempt);
    communicator->RegisterScore(attempt);
    communicator->WriteSuspendData();
    ASSERT_EQ(page->Scripts().size(), 2u);
    EXPECT_EQ(page->Scripts()[0],
              "onCallReceived(2,'{\"Responses\":[true,true,true],\"_score\":100,\"_time\":75.5}')");
    EXPECT_TRUE(tw.Logs().Contains("Registering score: 100"));
    const std::string& write = page->Scripts()[1];
    ASSERT_TRUE(write.starts_with("onCallReceived(3,'") && write.ends_with("')")) << write;
    // The prefix onCallReceived(3,' is 18 characters and the closing quote and bracket are 2 more,
    // hence the 20: a script of 50 characters carries 30 of data.
    std::string data = write.substr(18, write.size() - 20);
    // Letters, digits and percent signs alone cannot close the quoted script text or start an
    // escape in it.
    EXPECT_EQ(data.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%"),
              std::string::npos)
        << data;
    EXPECT_EQ(data, SuspendData::Serialize());
}

TEST_F(WebCommunicatorTest, DataThatWouldEndTheScriptTextEarlyStaysAnArgument) {
    // The second text has a backslash before its quote. If only the quote were escaped, the two
    // backslashes would pair up and the quote after them would end the argument.
    for (std::string data :
         {std::string("it's"), std::string("a\\'); alert(1); ('"), std::string("two\nlines")}) {
        std::string script = WebMoodleCommunicator::CommandScript(3, data);
        auto call = web::PageScriptCall::Parse(script);
        ASSERT_TRUE(call) << script;
        ASSERT_EQ(call->arguments.size(), 2u);
        // Parsed arguments are kept as JSON text, so the original is dumped to JSON before the two
        // are compared.
        EXPECT_EQ(call->arguments[1], nlohmann::json(data).dump()) << script;
    }
}

// A plain test, because the fixture would switch the platform to Web.
TEST(WebCommunicatorOffTheWebTest, RefusesToStartOutsideTheBrowserBuild) {
    cueplay::testing::TestWorld tw;
    engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
    tw.World().CreateObject("Communicator")->AddComponent<WebMoodleCommunicator>();
    tw.Step();
    EXPECT_TRUE(
        tw.Logs().Contains(engine::LogLevel::Error, "WebMoodleCommunicator can only be used on WebGL"));
    EXPECT_FALSE(tw.Logs().Contains("Requesting user id.")) << "nothing is asked of a page that is not there";
}

}  // namespace
}  // namespace cueplay::lms
