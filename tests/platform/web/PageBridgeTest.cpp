/*
 * Checks the queue that carries calls from the web page into the program, using a fake bridge in
 * place of a real page. Post only stores a call, and a frame step hands it to the receiver
 * registered for that object and method name. Scripts sent the other way, through Evaluate, are
 * collected by the fake so that a test can read them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/web/PageBridge.h"
#include "tests/support/TestWorld.h"

namespace cueplay::web {
namespace {

TEST(PageBridgeTest, CallsFromThePageArriveBetweenFramesInOrder) {
    cueplay::testing::TestWorld tw;
    // This has to be asked before a fake is installed.
    EXPECT_EQ(PageBridge::Instance(), nullptr) << "no page outside a web build";
    PageBridge::SetInstance(std::make_unique<FakePageBridge>());
    PageBridge* bridge = PageBridge::Instance();
    ASSERT_NE(bridge, nullptr);

    std::vector<std::string> got;
    bridge->Register("Communicator", "Msg_RecSuspendData",
                     [&](const std::string& s) { got.push_back("sus:" + s); });
    int userId = bridge->Register("Communicator", "Msg_RecUsername",
                                  [&](const std::string& s) { got.push_back("user:" + s); });
    // Posted in the opposite order to the registrations, so the result shows that the order of the
    // calls decides. The escaped comma in the next one must arrive still escaped.
    bridge->Post("Communicator", "Msg_RecUsername", "mara");
    bridge->Post("Communicator", "Msg_RecSuspendData", "A1%2C");
    bridge->Post("Communicator", "SetURL", "https://lms.example");
    EXPECT_TRUE(got.empty()) << "nothing is delivered until the frame loop runs";
    tw.Step();
    EXPECT_EQ(got, (std::vector<std::string>{"user:mara", "sus:A1%2C"}));
    EXPECT_TRUE(tw.Logs().Contains(engine::LogLevel::Warning,
                                   "No receiver for the page's call to Communicator.SetURL"));
    EXPECT_FALSE(tw.Logs().Contains("lms.example")) << "the argument is not logged";

    bridge->Unregister(userId);
    bridge->Post("Communicator", "Msg_RecUsername", "ivo");
    tw.Step();
    // Without its receiver the call is dropped, and the count stays at 2.
    EXPECT_EQ(got.size(), 2u);

    bridge->Evaluate("onAppStarted()");
    bridge->Evaluate("onCallReceived(4,'')");
    // The cast holds because this test installed the fake itself.
    EXPECT_EQ(static_cast<FakePageBridge*>(bridge)->Scripts(),
              (std::vector<std::string>{"onAppStarted()", "onCallReceived(4,'')"}));
}

TEST(PageBridgeTest, AReceiverMayRegisterAnotherDuringDelivery) {
    cueplay::testing::TestWorld tw;
    PageBridge::SetInstance(std::make_unique<FakePageBridge>());
    PageBridge& bridge = *PageBridge::Instance();
    std::string last;
    bridge.Register("StartScreen", "SetModuleName", [&](const std::string& name) {
        last = name;
        bridge.Register("Focus", "TabFocused", [&](const std::string&) { last += "+focused"; });
    });
    bridge.Post("StartScreen", "SetModuleName", "Pump maintenance");
    // Nobody listens for this call yet when it is posted. It still arrives, because receivers are
    // looked up at delivery, and by then the first call has registered one.
    bridge.Post("Focus", "TabFocused", "");
    tw.Step();
    EXPECT_EQ(last, "Pump maintenance+focused");
}

}  // namespace
}  // namespace cueplay::web
