#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "tests/content/loading/LoaderFixture.h"

// The catalogue and a bundle download against a content host that misbehaves on command: each
// failure reaches the screens with its reason, nothing broken is kept on the device, and a retry
// once the host behaves succeeds.
namespace cueplay::loading::testing {
namespace {

using devserver::Fault;
using engine::LogLevel;

constexpr double STALL_SECONDS = 0.3;
constexpr const char* STALLED = "Timed out: the server sent nothing for 0.3 s";

struct Row {
    const char* what;
    Fault fault;
    // The failure's text: exact, or (when `prefix`) how it begins; empty for a success.
    std::string error;
    bool prefix = false;
};

class ContentFaultTest : public LoaderTest {
  protected:
    void SetUp() override {
        LoaderTest::SetUp();
        PackBundle("pump");
        WriteCatalogue({Entry("Pump Basics", "pump")}, 7);
        StartWorld(HostKind::Http);
    }
    // A fresh run of the player on the same host, with nothing downloaded.
    void Restart() {
        tw.reset();
        fs::remove_all(folders.Writable() / "moduleBundles");
        initialized.clear();
        downloaded.clear();
        StartWorld(HostKind::Http, host);
    }
    // A stall must not hold the suite for the real half minute; only the request the row spoils
    // is hurried.
    static void HurryStall(const Row& row) {
        if (row.fault.Type == Fault::Kind::Stall)
            net::HttpClient::Instance()->SetDefaultTimeouts(2.0, STALL_SECONDS);
    }
    static void ExpectError(const Row& row, const ContentLoadArgs& args) {
        EXPECT_EQ(args.Success, row.error.empty());
        if (row.prefix)
            EXPECT_EQ(args.Error.substr(0, row.error.size()), row.error) << args.Error;
        else
            EXPECT_EQ(args.Error, row.error);
    }
};

TEST_F(ContentFaultTest, Catalogue) {
    const std::string unreadable = "Could not parse bundle data.";
    const Row rows[] = {
        {"refused connection", Fault::Refuse(), "Failed to connect to 127.0.0.1", true},
        {"stall past the time-out", Fault::Stall(), STALLED},
        {"HTTP 500", Fault::Http(500), "The content host answered the catalogue request with HTTP 500."},
        {"a Moodle error", Fault::Moodle("invalidrecord"), unreadable},
        {"truncated body", Fault::Cut(), "transfer closed with", true},
        {"garbage", Fault::Junk(), unreadable},
        {"redirect", Fault::Moved(301), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        server->Misbehave("/assetbundles/bundles_data.xml", row.fault);
        HurryStall(row);
        ASSERT_TRUE(Initialize(std::nullopt));
        ExpectError(row, initialized.back());
        EXPECT_EQ(loader->IsReady(), row.error.empty());
        server->BehaveAgain();
        ASSERT_TRUE(Initialize(std::nullopt));
        EXPECT_TRUE(initialized.back().Success) << initialized.back().Error;
        ASSERT_NE(Profile("pump"), nullptr);
    }
}

TEST_F(ContentFaultTest, BundleDownload) {
    const std::string broken = "Error loading asset bundle";
    const Row rows[] = {
        {"refused connection", Fault::Refuse(), "Failed to connect to 127.0.0.1", true},
        {"stall past the time-out", Fault::Stall(), STALLED},
        {"HTTP 500", Fault::Http(500), "HTTP 500"},
        {"a Moodle error", Fault::Moodle("invalidrecord"), broken},
        {"truncated body", Fault::Cut(), "transfer closed with", true},
        {"garbage", Fault::Junk(), broken},
        {"redirect", Fault::Moved(302), ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Restart();
        ASSERT_TRUE(Initialize(std::nullopt));
        const ModuleProfile pump = *Profile("pump");
        server->Misbehave("/assetbundles/pump", row.fault);
        HurryStall(row);
        ASSERT_TRUE(Load(pump));
        ExpectError(row, downloaded.back());
        EXPECT_EQ(downloaded.back().Profile, pump);
        if (!row.error.empty()) {
            // Nothing half-fetched or broken stays on the device or counts as downloaded.
            EXPECT_FALSE(fs::exists(Cached("pump")));
            EXPECT_FALSE(fs::exists(fs::path(Cached("pump")).concat(".part")));
            EXPECT_FALSE(loader->CachedBundleVersions().Find("pump"));
            EXPECT_FALSE(loader->IsBundleLoaded(pump));
        }
        server->BehaveAgain();
        ASSERT_TRUE(Load(pump));
        EXPECT_TRUE(downloaded.back().Success) << downloaded.back().Error;
        EXPECT_TRUE(loader->IsBundleCached(pump));
        EXPECT_TRUE(loader->IsBundleLoaded(pump));
    }
}

}  // namespace
}  // namespace cueplay::loading::testing
