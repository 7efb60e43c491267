/*
 * Downloads from a loopback server into a temporary data folder and checks the handle's status,
 * its progress and the files on disk. Server threads send the payload in tenths and hold when they
 * pass chunksAllowed, while the test thread steps the world and watches the download, so a test
 * can act at a known point of the transfer. Data collects under a ".part" name, and the final name
 * appears or changes only on success. The atomics are the link between the two sides and must be
 * set before a download starts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/BackgroundDownload.h"
#include "platform/storage/DataFolders.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestWorld.h"

namespace cueplay::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A missing file gives an empty string, so a comparison with expected content fails without
// throwing.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The i / 4096 term shifts the sequence in each 4096-byte block, so swapped or repeated
// neighbouring blocks show up. Bytes 0, 1 and 2 are 0, 131 and 6 (262 & 0xFF), while byte 4096 is
// 1 and not 0.
std::string Pattern(size_t size) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
    return data;
}

class BackgroundDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so it needs a modifiable buffer and not a
        // temporary.
        std::string tmpl = (fs::temp_directory_path() / "cueplay-download-XXXXXX").string();
        state = ::mkdtemp(tmpl.data());
        storage::DataFolders::SetWritableFolder(state);
        // The extra 17 bytes make the size no multiple of a usual block, so a short last block is
        // covered.
        payload = Pattern(3 * 1024 * 1024 + 17);

        auto& s = server.Server();
        s.Get("/bundle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(payload, "application/octet-stream");
        });
        // Sends a tenth of the payload per step and waits for the test's go-ahead in between, so
        // the test sees the download part-way through.
        s.Get("/paced", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(payload.size(), "application/octet-stream",
                                     [this](size_t offset, size_t, httplib::DataSink& sink) {
                                         // Adding one rounds up so that ten steps suffice: 3145745
                                         // / 10 + 1 = 314575, nine full chunks and a last one of
                                         // 314570 bytes.
                                         size_t step = payload.size() / 10 + 1;
                                         size_t n = std::min(step, payload.size() - offset);
                                         if (!sink.write(payload.data() + offset, n))
                                             return false;
                                         // Counted before the wait, so one chunk more than
                                         // chunksAllowed goes out: with 3 allowed, the third
                                         // passes and the fourth is sent, then held.
                                         ++chunksSent;
                                         // The wait must also end on stopping, or a held handler
                                         // would keep the server from shutting down.
                                         while (chunksSent > chunksAllowed && !server.stopping && !cut)
                                             std::this_thread::sleep_for(1ms);
                                         // False before the promised length is reached breaks the
                                         // connection off, which is how cut imitates a lost
                                         // server.
                                         return !server.stopping && !cut;
                                     });
        });
        s.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server.Start();
    }
    void TearDown() override {
        // The handlers use this fixture's payload and counters, so the server goes down first,
        // before the folder is removed.
        server.Stop();
        storage::DataFolders::SetWritableFolder({});
        fs::remove_all(state);
    }

    // Real time passes between steps because the transfer runs over a real socket. The condition
    // is tested first, so a result already there needs no step; false means the time ran out.
    bool Pump(cueplay::testing::TestWorld& tw, const std::function<bool()>& done, double seconds = 20.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            tw.Step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    testing::LoopbackServer server;
    fs::path state;
    std::string payload;
    std::atomic<int> chunksSent{0};
    // Far above the ten chunks of a payload, so by default nothing is held back.
    std::atomic<int> chunksAllowed{1000};
    std::atomic<bool> cut{false};
};

TEST_F(BackgroundDownloadTest, CompletesIntoAFolderItCreatesWithProgressUpToOne) {
    cueplay::testing::TestWorld tw;
    chunksAllowed = 3;
    BackgroundDownload download =
        BackgroundDownload::Start(server.Url("/paced"), "moduleBundles/pump.assetbundle");
    // chunksSent shows what the server wrote, Progress what the client has taken in; both are
    // needed to know that the download is part-way.
    ASSERT_TRUE(Pump(tw, [&] { return chunksSent >= 3 && download.Progress() > 0.25f; }));
    float midway = download.Progress();
    // The handler holds after its fourth chunk, so progress cannot go beyond about 0.4 until the
    // gate opens.
    EXPECT_LT(midway, 0.5f);
    EXPECT_EQ(download.GetStatus(), BackgroundDownload::Status::Downloading);
    EXPECT_FALSE(fs::exists(state / "moduleBundles/pump.assetbundle")) << "no file under the final name yet";
    chunksAllowed = 1000;
    ASSERT_TRUE(Pump(tw, [&] { return download.IsDone(); }));
    EXPECT_EQ(download.GetStatus(), BackgroundDownload::Status::Done) << download.Error();
    EXPECT_EQ(download.Progress(), 1.0f);
    EXPECT_EQ(download.Path(), state / "moduleBundles/pump.assetbundle");
    EXPECT_EQ(Slurp(download.Path()), payload);
    // The path is copied first because concat changes the object it is called on.
    EXPECT_FALSE(fs::exists(fs::path(download.Path()).concat(".part")));
}

// The three ways a download ends early must all leave the earlier good copy alone and no partial
// file behind.
TEST_F(BackgroundDownloadTest, CancelServerCutAndErrorStatusLeaveNoFileUnderTheFinalName) {
    const fs::path target = state / "moduleBundles/pump.assetbundle";
    enum class End { Dispose, DestroyHandle, ServerCuts, NotFound };
    struct Case {
        End end;
        const char* what;
        // Null where the exact wording is not fixed; then any non-empty message passes.
        const char* error;
    };
    const Case cases[] = {
        {End::Dispose, "disposed halfway", "Download cancelled"},
        {End::DestroyHandle, "owner dropped it halfway", "Download cancelled"},
        {End::ServerCuts, "server dropped the connection", nullptr},
        {End::NotFound, "404", "HTTP 404"},
    };
    for (const Case& c : cases) {
        fs::remove_all(state / "moduleBundles");
        fs::create_directories(state / "moduleBundles");
        // The temporary stream closes at the end of this statement, so the old copy is on disk
        // before the download starts.
        std::ofstream(target) << "old good copy";
        chunksSent = 0;
        chunksAllowed = 2;
        cut = false;
        cueplay::testing::TestWorld tw;
        // Held by pointer so that one case can destroy the handle in the middle of the transfer.
        auto download = std::make_unique<BackgroundDownload>(BackgroundDownload::Start(
            server.Url(c.end == End::NotFound ? "/gone" : "/paced"), "moduleBundles/pump.assetbundle"));
        if (c.end != End::NotFound) {
            ASSERT_TRUE(Pump(tw, [&] { return chunksSent >= 2 && download->Progress() > 0.1f; })) << c.what;
            // Proves that a partial file existed, so its absence at the end means it was removed.
            // The 404 case is left out because it ends by itself.
            EXPECT_TRUE(fs::exists(fs::path(target).concat(".part"))) << c.what;
        }
        switch (c.end) {
            case End::Dispose:
                download->Dispose();
                break;
            case End::DestroyHandle:
                // After this there is no handle to ask, so this case is judged by the files alone.
                download.reset();
                break;
            case End::ServerCuts:
                cut = true;
                break;
            case End::NotFound:
                break;
        }
        if (download) {
            ASSERT_TRUE(Pump(tw, [&] { return download->IsDone(); })) << c.what;
            EXPECT_EQ(download->GetStatus(), BackgroundDownload::Status::Failed) << c.what;
            if (c.error)
                EXPECT_EQ(download->Error(), c.error) << c.what;
            else
                EXPECT_FALSE(download->Error().empty()) << c.what;
            EXPECT_LT(download->Progress(), 1.0f);
        }
        // The dropped handle offers no IsDone to wait for, so one step gives its clean-up a chance
        // to run.
        tw.Step();
        EXPECT_EQ(Slurp(target), "old good copy") << c.what;
        EXPECT_FALSE(fs::exists(fs::path(target).concat(".part"))) << c.what;
        // Opens the gate for a handler that is still being held.
        chunksAllowed = 1000;
    }
}

TEST_F(BackgroundDownloadTest, RefusesPathsOutsideTheDataFolder) {
    cueplay::testing::TestWorld tw;
    // A climb at the start, an absolute path, and a climb hidden in the middle: the last one
    // reduces to "../x". The failure is there right after Start, without a step.
    for (const char* bad : {"../escape.bin", "/tmp/abs.bin", "moduleBundles/../../x"}) {
        BackgroundDownload download = BackgroundDownload::Start(server.Url("/bundle"), bad);
        EXPECT_EQ(download.GetStatus(), BackgroundDownload::Status::Failed) << bad;
        EXPECT_NE(download.Error().find("not a path inside the data folder"), std::string::npos) << bad;
    }
    EXPECT_FALSE(fs::exists(state.parent_path() / "escape.bin"));
}

TEST_F(BackgroundDownloadTest, AWholeFileArrivesByteForByte) {
    cueplay::testing::TestWorld tw;
    BackgroundDownload download = BackgroundDownload::Start(server.Url("/bundle"), "b.bin");
    ASSERT_TRUE(Pump(tw, [&] { return download.IsDone(); }));
    ASSERT_EQ(download.GetStatus(), BackgroundDownload::Status::Done) << download.Error();
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of binary data.
    EXPECT_TRUE(Slurp(state / "b.bin") == payload);
}

}  // namespace
}  // namespace cueplay::net
