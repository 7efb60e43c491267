/*
 * Covers two building blocks: text files kept below the writable data folder, and HTTP requests
 * sent to a loopback server. File tests create a TempDataFolders before the operation, because the
 * operation composes its path from the global folder settings in its constructor. Reads and
 * requests are coroutines started through RunOnHost; a file read is over when RunOnHost returns,
 * while a web request needs frames and real time, which Send supplies through StepUntilAnswered.
 * The outcome is then taken from the operation object, and the log is checked for what must or
 * must not be written there.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/PersistentFileOperation.h"
#include "core/SimpleWebRequest.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::core::PersistentFileOperation;
using cueplay::core::SimpleWebRequest;
using cueplay::engine::LogLevel;
using cueplay::engine::Routine;
using cueplay::testing::StepUntilAnswered;
using cueplay::testing::TempDataFolders;
using cueplay::testing::TestWorld;

namespace {

namespace fs = std::filesystem;

// Runs `body` as a routine on a fresh host component.
template <class F>
engine::RoutineHandle RunOnHost(TestWorld& tw, F body) {
    // The body starts running inside StartRoutine, so work that never suspends is finished on
    // return. The bodies used here capture by reference, so what they capture must outlive the
    // routine.
    auto* host = tw.World().CreateObject("Host")->AddComponent<engine::Component>();
    return host->StartRoutine(engine::MakeRoutine(std::move(body)));
}

TEST(PersistentFileOperationTest, MissingFolderReadsAsEmptyText) {
    TempDataFolders folders;
    TestWorld tw;
    PersistentFileOperation op("moduleBundles/versions.txt");
    // The full path is known right after construction, before any reading, and Result stays empty
    // until a read has run.
    EXPECT_EQ(op.Path(), folders.Writable() / "moduleBundles" / "versions.txt");
    EXPECT_FALSE(op.Result().has_value());
    auto routine = RunOnHost(tw, [&]() -> Routine { co_await op.ReadText(); });
    EXPECT_TRUE(routine.IsDone());  // completes in its first step
    // A missing file gives a present but empty text. A refused path leaves Result without a value,
    // so callers can tell the two apart.
    ASSERT_TRUE(op.Result().has_value());
    EXPECT_EQ(*op.Result(), "");
    EXPECT_TRUE(tw.Logs().Contains("Reading persistent file from: " + op.Path().string()));
    EXPECT_TRUE(tw.Logs().Contains("File not found!"));
    EXPECT_TRUE(tw.Logs().Contains("File read complete."));
    // A file that does not exist yet is a normal state, so "File not found!" must be logged below
    // error level.
    EXPECT_EQ(tw.Logs().Count(LogLevel::Error), 0);
}

TEST(PersistentFileOperationTest, SecondWriteReplacesTheFirstAtomically) {
    TempDataFolders folders;
    TestWorld tw;
    // WriteText does not create parent folders, so the folder has to exist first.
    fs::create_directories(folders.Writable() / "moduleBundles");
    PersistentFileOperation op("moduleBundles/versions.txt");
    // The first text has 38 bytes and the second 9, so a write that merely overwrote the start of
    // the file would leave old text behind and fail the comparison.
    EXPECT_TRUE(op.WriteText("valves:3\npumps:1\nlonger first contents"));
    EXPECT_TRUE(op.WriteText("valves:4\n"));
    EXPECT_EQ(TempDataFolders::Read(op.Path()), "valves:4\n");
    EXPECT_TRUE(tw.Logs().Contains("Writing persistent file to: " + op.Path().string()));
    EXPECT_TRUE(tw.Logs().Contains("wrote file: valves:4\n"));
    // Nothing but the file itself is left in the folder (no temporary beside it).
    EXPECT_EQ(
        std::distance(fs::directory_iterator(folders.Writable() / "moduleBundles"), fs::directory_iterator()),
        1);

    PersistentFileOperation reader("moduleBundles/versions.txt");
    RunOnHost(tw, [&]() -> Routine { co_await reader.ReadText(); });
    // Comparing the optional with a text is false when it holds no value, so this checks both
    // presence and content.
    EXPECT_EQ(reader.Result(), "valves:4\n");
    EXPECT_TRUE(tw.Logs().Contains("Read file: valves:4\n"));
}

TEST(PersistentFileOperationTest, WriteIntoAMissingFolderFailsAndKeepsNothing) {
    TempDataFolders folders;
    TestWorld tw;
    PersistentFileOperation op("absent/versions.txt");
    // A failed write shows up in three places: the return value, Error() and an error entry in the
    // log.
    EXPECT_FALSE(op.WriteText("x"));
    EXPECT_FALSE(op.Error().empty());
    EXPECT_FALSE(fs::exists(folders.Writable() / "absent"));
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Error, "Error writing persistent file "));
}

TEST(PersistentFileOperationTest, PathsOutsideTheDataFolderAreRefused) {
    TempDataFolders folders;
    TestWorld tw;
    // The file lies one level above the writable folder, exactly where "../secret.txt" leads.
    TempDataFolders::Write(folders.Writable().parent_path() / "secret.txt", "outside");
    // The three paths are a plain climb, an absolute path (which std::filesystem would let replace
    // the base folder when joined) and a climb behind a first folder: "a/../../secret.txt" reduces
    // to "../secret.txt".
    for (const char* path : {"../secret.txt", "/etc/passwd", "a/../../secret.txt"}) {
        PersistentFileOperation op(path);
        EXPECT_FALSE(op.WriteText("overwritten")) << path;
        RunOnHost(tw, [&]() -> Routine { co_await op.ReadText(); });
        EXPECT_FALSE(op.Result().has_value()) << path;
    }
    EXPECT_EQ(TempDataFolders::Read(folders.Writable().parent_path() / "secret.txt"), "outside");
}

// The /login handler runs on the server's side and fills postedBody and postedType before it
// answers, so tests read them after Send has returned.
struct WebRequestFixture : ::testing::Test {
    cueplay::testing::LoopbackServer server;
    std::string postedBody, postedType;

    WebRequestFixture() {
        // The body is a UTF-8 byte order mark, "café " and a lone 0xFF, which is not valid UTF-8.
        // The literal is split because a hex escape swallows all hex digits after it, and "caf"
        // would be taken as part of \xBF.
        server.Server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "\xEF\xBB\xBF"
                "caf\xC3\xA9 \xFF",
                "text/plain");
        });
        server.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("<h1>Not here</h1>", "text/html");
        });
        server.Server().Post("/login", [this](const httplib::Request& req, httplib::Response& res) {
            postedBody = req.body;
            postedType = req.get_header_value("Content-Type");
            res.set_content("{\"token\":\"t\"}", "application/json");
        });
        server.Start();
    }

    void Send(TestWorld& tw, SimpleWebRequest& request) {
        auto routine = RunOnHost(tw, [&]() -> Routine { co_await request.SendWebRequest(); });
        // A failed ASSERT here leaves only Send, not the calling test, whose later expectations
        // still run.
        ASSERT_TRUE(StepUntilAnswered(tw, [&] { return routine.IsDone(); }));
    }
};

TEST_F(WebRequestFixture, GetReturnsTheBodyAsText) {
    TestWorld tw;
    SimpleWebRequest request = SimpleWebRequest::Get(server.Url("/ok"));
    EXPECT_EQ(request.GetMethod(), SimpleWebRequest::Method::Get);
    Send(tw, request);
    EXPECT_FALSE(request.IsNetworkError());
    EXPECT_EQ(request.Status(), 200);
    // The byte order mark is gone, the é stays C3 A9, and the invalid FF has become the
    // replacement character U+FFFD, bytes EF BF BD.
    EXPECT_EQ(request.Response(), "caf\xC3\xA9 \xEF\xBF\xBD");
}

TEST_F(WebRequestFixture, A404PageIsNotANetworkError) {
    TestWorld tw;
    SimpleWebRequest request = SimpleWebRequest::Get(server.Url("/missing"));
    Send(tw, request);
    // An error status is still a completed exchange, so callers have to check Status() as well as
    // IsNetworkError().
    EXPECT_FALSE(request.IsNetworkError());
    EXPECT_EQ(request.Status(), 404);
    EXPECT_EQ(request.Response(), "<h1>Not here</h1>");
}

TEST_F(WebRequestFixture, UnreachableHostIsANetworkErrorWithAText) {
    // The address is taken while the server is up; stopping it afterwards leaves a port where
    // nobody answers.
    std::string url = server.Url("/ok");
    server.Stop();
    TestWorld tw;
    SimpleWebRequest request = SimpleWebRequest::Get(url);
    Send(tw, request);
    EXPECT_TRUE(request.IsNetworkError());
    EXPECT_FALSE(request.Error().empty());
    // The address may carry a token: it is never logged.
    for (auto& entry : tw.Logs().Entries())
        EXPECT_EQ(entry.Text.find(url), std::string::npos) << entry.Text;
}

TEST_F(WebRequestFixture, PostFormCarriesItsFieldsInTheBody) {
    TestWorld tw;
    SimpleWebRequest request =
        SimpleWebRequest::PostForm(server.Url("/login"), {{"username", "ann"}, {"password", "p&ss=w rd+"}});
    EXPECT_EQ(request.GetMethod(), SimpleWebRequest::Method::Post);
    EXPECT_EQ(request.Url().find("p&ss"), std::string::npos);
    Send(tw, request);
    EXPECT_FALSE(request.IsNetworkError());
    EXPECT_EQ(postedType, "application/x-www-form-urlencoded");
    // Inside the value "p&ss=w rd+" the & becomes %26, = becomes %3D, the space %20 and + %2B.
    // Unescaped, the & would end the password after "p" and the + would be decoded as a space.
    EXPECT_EQ(postedBody, "username=ann&password=p%26ss%3Dw%20rd%2B");
    EXPECT_EQ(request.Response(), "{\"token\":\"t\"}");
}

}  // namespace
