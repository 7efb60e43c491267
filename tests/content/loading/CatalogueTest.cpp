/*
 * Checks how the loader turns a course's module list and the host's catalogue into the offered
 * profiles, and how it decides that a bundle on the device is current. The parameterised cases
 * prepare the content folder, start a world against an HTTP or folder host and step it until the
 * initialize event arrives; the recorded events, logs and profiles are then compared. The second
 * suite holds cases tied to one kind of host or one special situation. Resetting tw stands for
 * restarting the application, while the temporary folders, and with them the version file, live
 * on.
 */
#include <gtest/gtest.h>

#include "tests/content/loading/LoaderFixture.h"
#include "tests/platform/net/LoopbackServer.h"

namespace cueplay::loading::testing {
namespace {

using engine::LogLevel;

class CatalogueTest : public LoaderTest, public ::testing::WithParamInterface<HostKind> {};

// Five course entries yield three profiles: the two spellings of Pump Basics collapse into one,
// the name known only to the course adds nothing, and the order is the catalogue's, not the
// course's. The Ö entry needs letter-case matching beyond ASCII.
TEST_P(CatalogueTest, OffersTheCourseModulesIgnoringLetterCaseInCatalogueOrder) {
    WriteCatalogue({Entry("Pump Basics", "pump", "Pump", "EU"), Entry("Valve Care", "valve"),
                    Entry("Ölwechsel", "oil"), Entry("Not offered", "other")},
                   7);
    StartWorld(GetParam());
    ASSERT_TRUE(Initialize(std::vector<Scorm>{
        {1, "valve CARE"}, {2, "PUMP BASICS"}, {3, "pump basics"}, {4, "ÖLWECHSEL"}, {5, "No such module"}}));
    ASSERT_EQ(initialized.size(), 1u);
    EXPECT_TRUE(initialized[0].Success);
    EXPECT_EQ(initialized[0].Error, "");
    EXPECT_TRUE(loader->IsReady());
    std::vector<ModuleProfile> expected = {ModuleProfile("Pump Basics", "pump", "Pump", "EU"),
                                           ModuleProfile("Valve Care", "valve"),
                                           ModuleProfile("Ölwechsel", "oil")};
    EXPECT_EQ(loader->ModuleProfiles(), expected);
    EXPECT_EQ(loader->BundleVersion(), 7);
    for (const char* line : {"Bundle version file empty.", "Downloading bundle datas...", "Downloaded datas",
                             "Asset bundle version: 7"})
        EXPECT_TRUE(tw->Logs().Contains(LogLevel::Info, line)) << line;

    // Once loaded, the catalogue is never fetched again: with the host's copy gone, a second call
    // still succeeds, at once.
    fs::remove(content / "assetbundles" / "bundles_data.xml");
    // The empty list would leave no profiles if it were applied, so the three found below show
    // that a ready loader also ignores the new argument.
    loader->Initialize(std::vector<Scorm>{});
    ASSERT_EQ(initialized.size(), 2u);
    EXPECT_TRUE(initialized[1].Success);
    EXPECT_EQ(loader->ModuleProfiles().size(), 3u);
}

TEST_P(CatalogueTest, NoListOffersEverythingAndAnEmptyCourseStillSucceeds) {
    WriteCatalogue({Entry("Pump Basics", "pump"), Entry("Valve Care", "valve")}, 3);
    StartWorld(GetParam());
    // A list that matches nothing filters out every entry, whereas nullopt further down means no
    // filter at all. Both count as success.
    ASSERT_TRUE(Initialize(std::vector<Scorm>{{9, "Something else"}}));
    EXPECT_TRUE(initialized.back().Success);
    EXPECT_TRUE(loader->IsReady());
    EXPECT_TRUE(loader->ModuleProfiles().empty());

    tw = nullptr;  // a fresh run of the application
    StartWorld(GetParam(), host);
    ASSERT_TRUE(Initialize(std::nullopt));
    EXPECT_TRUE(initialized.back().Success);
    EXPECT_EQ(loader->ModuleProfiles().size(), 2u);
}

TEST_P(CatalogueTest, AMalformedCatalogueFailsAndARetrySucceedsOnceItIsFixed) {
    // The text breaks off and its version is not a number, so the fetch works and the parsing
    // fails.
    bundle::testing::Spit(content / "assetbundles" / "bundles_data.xml", "<BundlesData><BundleVersion>seven");
    StartWorld(GetParam());
    ASSERT_TRUE(Initialize(std::nullopt));
    EXPECT_FALSE(initialized.back().Success);
    EXPECT_EQ(initialized.back().Error, "Could not parse bundle data.");
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Error downloading bundle version file."));
    EXPECT_FALSE(loader->IsReady());
    // Without a catalogue there is no version to compare with, so the query answers false and logs
    // the error checked next.
    EXPECT_FALSE(loader->IsBundleCached(ModuleProfile("Pump", "pump")));
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Bundle versions not downloaded yet!"));

    // Only the host's file changes here. The same loader is asked again, so a failed attempt must
    // not leave it stuck.
    WriteCatalogue({Entry("Pump", "pump")}, 2);
    ASSERT_TRUE(Initialize(std::nullopt));
    EXPECT_TRUE(initialized.back().Success);
    EXPECT_EQ(loader->ModuleProfiles().size(), 1u);
}

TEST_P(CatalogueTest, AMissingCatalogueIsAFailureWithTheReason) {
    StartWorld(GetParam());
    ASSERT_TRUE(Initialize(std::nullopt));
    EXPECT_FALSE(initialized.back().Success);
    EXPECT_FALSE(initialized.back().Error.empty());
    // Only the HTTP host has a status to name; for the folder host it is enough that some reason
    // is given.
    if (GetParam() == HostKind::Http) {
        EXPECT_NE(initialized.back().Error.find("HTTP 404"), std::string::npos)
            << "the reason names the server's answer: " << initialized.back().Error;
    }
    EXPECT_FALSE(loader->IsReady());
}

TEST_P(CatalogueTest, AVersionBumpOrADeletedFileMeansNotCached) {
    PackBundle("pump");
    PackBundle("valve");
    fs::create_directories(folders.Writable() / "moduleBundles");
    fs::copy_file(content / "assetbundles" / "pump", Cached("pump"));
    fs::copy_file(content / "assetbundles" / "valve", Cached("valve"));
    bundle::testing::Spit(VersionFile(), R"({"pump":7,"valve":7})");
    // The version file records 7 for both bundles. Catalogue version 7 therefore gives true and
    // true, version 8 gives false and false although both files exist, and version 7 with valve's
    // file deleted gives true and false.
    struct Case {
        int32_t catalogueVersion;
        bool deleteValve;
        bool pumpCached, valveCached;
    };
    // The deletion comes last because the files are not copied back between cases. No case loads a
    // bundle, so the recorded sevens stay as they were written.
    for (Case c : {Case{7, false, true, true}, Case{8, false, false, false}, Case{7, true, true, false}}) {
        SCOPED_TRACE("catalogue version " + std::to_string(c.catalogueVersion));
        if (c.deleteValve)
            fs::remove(Cached("valve"));
        WriteCatalogue({Entry("Pump", "pump"), Entry("Valve", "valve")}, c.catalogueVersion);
        tw = nullptr;
        StartWorld(GetParam());
        ASSERT_TRUE(Initialize(std::nullopt));
        EXPECT_EQ(loader->IsBundleCached(*Profile("pump")), c.pumpCached);
        EXPECT_EQ(loader->IsBundleCached(*Profile("valve")), c.valveCached);
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, CatalogueTest, ::testing::Values(HostKind::Http, HostKind::Folder), HostName);

// ---- without a parameter

class CatalogueHostTest : public LoaderTest {};

TEST_F(CatalogueHostTest, AnUnreachableHostFailsWithTheTransportError) {
    int port = 0;
    {
        // This server exists only to obtain a port number. It is gone by the end of the block, so
        // the request fails in the transport and not with an HTTP status.
        cueplay::testing::LoopbackServer closed;
        closed.Start();
        port = closed.Port();
    }
    StartWorld(HostKind::Http, "http://127.0.0.1:" + std::to_string(port) + "/");
    ASSERT_TRUE(Initialize(std::nullopt));
    EXPECT_FALSE(initialized.back().Success);
    ASSERT_FALSE(initialized.back().Error.empty());
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error,
                                    "Error downloading bundle version file: " + initialized.back().Error));
    EXPECT_FALSE(loader->IsReady());
}

TEST_F(CatalogueHostTest, AnUnreadableVersionFileCountsAsEmptyAndIsRewrittenByTheNextDownload) {
    PackBundle("pump");
    WriteCatalogue({Entry("Pump", "pump")}, 4);
    fs::create_directories(folders.Writable() / "moduleBundles");
    fs::copy_file(content / "assetbundles" / "pump", Cached("pump"));
    // Each text breaks a different rule: no JSON at all, an array for the object, a string for the
    // number, a fractional literal, a number above the 32-bit limit of 2147483647, and an object
    // that is not closed.
    for (const char* text :
         {"pump=4", "[4]", R"({"pump":"4"})", R"({"pump":4.0})", R"({"pump":99999999999})", R"({"pump":4)"}) {
        SCOPED_TRACE(text);
        bundle::testing::Spit(VersionFile(), text);
        tw = nullptr;
        initialized.clear();
        StartWorld(HostKind::Folder);
        ASSERT_TRUE(Initialize(std::nullopt));
        EXPECT_TRUE(initialized.back().Success);
        EXPECT_TRUE(tw->Logs().Contains(LogLevel::Warning, "is not a JSON object of versions"));
        // The bundle's file is in place and the catalogue says 4, so it is the discarded record
        // alone that makes the bundle uncached.
        EXPECT_FALSE(loader->IsBundleCached(*Profile("pump")));
    }
    // The world of the last round is still running. Its load starts from an empty record and
    // replaces the broken text with a valid one.
    ASSERT_TRUE(Load(*Profile("pump")));
    EXPECT_TRUE(downloaded.back().Success);
    EXPECT_EQ(bundle::testing::Slurp(VersionFile()), R"({"pump":4})");
}

TEST_F(CatalogueHostTest, OfflineInitializeMakesOneProfileWithoutAnEvent) {
    StartWorld(HostKind::Folder);
    // The bundle name also serves as the display name. The profile is ready when the call returns,
    // and the steps further down show that no late event follows.
    loader->OfflineInitialize("pump", "Pump", "EU");
    EXPECT_TRUE(loader->IsReady());
    EXPECT_EQ(loader->ModuleProfiles(),
              std::vector<ModuleProfile>{ModuleProfile("pump", "pump", "Pump", "EU")});
    EXPECT_TRUE(initialized.empty());
    tw->Step(3);
    EXPECT_TRUE(initialized.empty());
}

TEST_F(CatalogueHostTest, ASecondInitializeWhileOneRunsStartsOver) {
    WriteCatalogue({Entry("Pump", "pump")}, 1);
    StartWorld(HostKind::Folder);
    // Before the configuration has been read both calls wait; only the second one reports.
    loader->Initialize(std::vector<Scorm>{{1, "nothing"}});
    loader->Initialize(std::nullopt);
    ASSERT_TRUE(StepUntilAnswered(*tw, [&] { return !initialized.empty(); }));
    // The extra steps give the first request time to report if it had survived. Its list would
    // have left no profiles, so the single profile below comes from the second call.
    tw->Step(3);
    ASSERT_EQ(initialized.size(), 1u);
    EXPECT_EQ(loader->ModuleProfiles().size(), 1u);
}

}  // namespace
}  // namespace cueplay::loading::testing
