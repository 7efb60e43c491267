/*
 * Drives bundle downloads through the loader, from the request to the recorded version and the
 * opened assets, including refused names, failures and cancelling. The parameterised suite starts
 * each test with two packed bundles and an initialised loader, then calls Load, which steps the
 * world until a download event is recorded, or calls LoadModuleContent directly to see what
 * happens before any step. The cancel suite uses transfers that last long enough to be caught part
 * way, and its shared check looks at the event as well as the files on disk. Results gather in the
 * fixture's vectors across requests, so the expected counts include earlier events.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "content/loading/FolderCopy.h"
#include "tests/content/loading/LoaderFixture.h"
#include "tests/platform/net/LoopbackServer.h"

namespace cueplay::loading::testing {
namespace {

using engine::LogLevel;

class ContentDownloadTest : public LoaderTest, public ::testing::WithParamInterface<HostKind> {
  protected:
    // The base version runs first because PackBundle reads the lesson files it creates. The host's
    // content is written before the world starts, and Initialize must succeed before Profile can
    // find anything. A fatal failure in here keeps the test body from running.
    void SetUp() override {
        LoaderTest::SetUp();
        PackBundle("pump");
        PackBundle("valve");
        WriteCatalogue({Entry("Pump Basics", "pump", "Pump", "EU"), Entry("Valve Care", "valve")}, 7);
        StartWorld(GetParam());
        ASSERT_TRUE(Initialize(std::nullopt));
    }
    // Relies on host ending with a slash.
    std::string BundleUrl(const std::string& name) const { return host + "assetbundles/" + name; }
};

TEST_P(ContentDownloadTest, DownloadsRecordsOpensAndReportsTheEventBeforeTheCallback) {
    const ModuleProfile pump = *Profile("pump");
    EXPECT_FALSE(loader->IsBundleCached(pump));
    ASSERT_TRUE(Load(pump));
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_TRUE(downloaded[0].Success);
    EXPECT_EQ(downloaded[0].Profile, pump);
    // The event subscriber and the completion callback append to the same vector, so its contents
    // tell which of them ran first.
    EXPECT_EQ(order, (std::vector<std::string>{"event", "complete"}));
    EXPECT_EQ(completed, std::vector<ModuleProfile>{pump});
    ASSERT_FALSE(progress.empty());
    // The first report is exactly 0. After it, equal neighbours are allowed, but a value must not
    // fall below the one before.
    EXPECT_EQ(progress.front(), 0.0f);
    for (size_t i = 1; i < progress.size(); ++i)
        EXPECT_GE(progress[i], progress[i - 1]);

    EXPECT_TRUE(tw->Logs().Contains(
        LogLevel::Info, "downloading bundle from net: " + BundleUrl("pump") + ", iscached: False"));
    EXPECT_TRUE(tw->Logs().Contains("Downloading bundle in background to: moduleBundles/pump.assetbundle"));
    EXPECT_TRUE(tw->Logs().Contains("Module download complete."));
    EXPECT_EQ(bundle::testing::Slurp(VersionFile()), R"({"pump":7})");
    EXPECT_EQ(bundle::testing::Slurp(Cached("pump")),
              bundle::testing::Slurp(content / "assetbundles" / "pump"));
    // concat appends to the whole file name, so this looks for pump.assetbundle.part beside the
    // finished file.
    EXPECT_FALSE(fs::exists(fs::path(Cached("pump")).concat(".part")));
    EXPECT_TRUE(loader->IsBundleCached(pump));
    EXPECT_TRUE(loader->IsBundleLoaded(pump));

    // Asking for the open module again answers at once, without progress.
    progress.clear();
    order.clear();
    // Load is avoided here because it may step the world; the answer has to arrive within this
    // very call.
    loader->LoadModuleContent(
        pump, [&](const ModuleProfile&) { order.push_back("complete"); },
        [&](float p) { progress.push_back(p); });
    EXPECT_EQ(order, (std::vector<std::string>{"event", "complete"}));
    EXPECT_TRUE(progress.empty());

    // Another module closes the first before it is fetched; the record keeps first-recorded order.
    const ModuleProfile valve = *Profile("valve");
    // Empty callbacks are accepted. The world is not stepped before the next check, so the first
    // module must be closed inside this call.
    loader->LoadModuleContent(valve, {}, {});
    EXPECT_FALSE(loader->IsBundleLoaded(pump));
    // The count is three because the first download and the repeated request for the open module
    // each raised an event.
    ASSERT_TRUE(StepUntilAnswered(*tw, [&] { return downloaded.size() == 3; }));
    EXPECT_TRUE(downloaded.back().Success);
    EXPECT_TRUE(loader->IsBundleLoaded(valve));
    EXPECT_EQ(bundle::testing::Slurp(VersionFile()), R"({"pump":7,"valve":7})");

    // The cached copy of the first is opened without a download.
    tw->Logs().Clear();
    ASSERT_TRUE(Load(pump));
    EXPECT_TRUE(downloaded.back().Success);
    EXPECT_TRUE(
        tw->Logs().Contains("downloading bundle from net: " + BundleUrl("pump") + ", iscached: True"));
    EXPECT_FALSE(tw->Logs().Contains("Downloading bundle in background to: "));
}

TEST_P(ContentDownloadTest, WithCachingOffEveryRequestDownloadsAfresh) {
    loader->SetCacheBundles(false);
    ASSERT_TRUE(Load(*Profile("pump")));
    // Loading valve closes pump, so the last request meets a module that is recorded but not open
    // and cannot be answered at once.
    ASSERT_TRUE(Load(*Profile("valve")));
    tw->Logs().Clear();
    ASSERT_TRUE(Load(*Profile("pump")));
    EXPECT_TRUE(downloaded.back().Success);
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "CACHEING CURRENTLY DISABLED!"));
    EXPECT_TRUE(tw->Logs().Contains("Downloading bundle in background to: moduleBundles/pump.assetbundle"));
    // Switching the cache off does not stop the version from being recorded: the record still
    // holds the catalogue's 7 after the download.
    EXPECT_EQ(loader->CachedBundleVersions().Find("pump"), loader->BundleVersion());
}

TEST_P(ContentDownloadTest, AssetsAreFoundByTheLastPathComponent) {
    const ModuleProfile pump = *Profile("pump");
    ASSERT_TRUE(Load(pump));
    EXPECT_EQ(loader->LoadAsset<TextAsset>("AllSteps_Nodes.xml"), nullptr);  // no module chosen yet
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Bundle not loaded yet."));
    // LoadAsset goes by the profile chosen in the AppController, not by the bundle loaded last, so
    // opening the bundle was not enough for the lookup above.
    core::AppController::Instance().SetProfile(std::make_shared<ModuleProfile>(pump));

    // The folders are dropped and the blanks around the rest are trimmed, so this path looks up
    // "AllSteps_Nodes.xml".
    std::shared_ptr<TextAsset> lesson = loader->LoadAsset<TextAsset>("lessons/pump/ AllSteps_Nodes.xml ");
    ASSERT_NE(lesson, nullptr);
    EXPECT_EQ(lesson->text, LESSON);
    std::shared_ptr<render::Texture> map = loader->LoadAsset<render::Texture>("images/map.png");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->Width(), 3);
    EXPECT_EQ(map->Height(), 2);
    // The same image file can be asked for as a texture or as a sprite.
    EXPECT_NE(loader->LoadAsset<render::Sprite>("map.png"), nullptr);
    EXPECT_TRUE(loader->HasAsset("a/b/map.png"));
    EXPECT_FALSE(loader->HasAsset("  "));
    EXPECT_FALSE(loader->HasAsset("absent.png"));

    tw->Logs().Clear();
    // A blank path counts as no request and gives null without an error. "steps/" is not blank but
    // has an empty last component, so it is logged as not found.
    EXPECT_EQ(loader->LoadAsset<TextAsset>(" "), nullptr);
    EXPECT_EQ(tw->Logs().Count(LogLevel::Error), 0);
    EXPECT_EQ(loader->LoadAsset<TextAsset>("steps/"), nullptr);
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Could not find asset at path: "));
    EXPECT_EQ(loader->LoadAsset<render::Texture>("images/absent.png"), nullptr);
    // The message carries the last component, not the whole path that was asked for.
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Could not find asset at path: absent.png"));
}

TEST_P(ContentDownloadTest, AFileThatDoesNotOpenIsReportedAndNotKept) {
    struct Case {
        const char* what;
        std::function<void()> serve;
    };
    // The three files fail at different depths: one is no archive, one is a valid bundle that
    // calls itself valve while served as pump, and one has a manifest whose format is the string
    // "1" where a number is expected.
    for (const Case& c :
         {Case{"not a bundle",
               [&] { bundle::testing::Spit(content / "assetbundles" / "pump", "not a zip"); }},
          Case{"another bundle's name", [&] { PackBundle("valve", "pump"); }},
          Case{"a manifest whose format is text", [&] {
                   bundle::testing::WriteZip(
                       content / "assetbundles" / "pump",
                       {{"bundle.json", R"({"format":"1","name":"pump","assets":[]})"}});
               }}}) {
        SCOPED_TRACE(c.what);
        // The host's file is replaced while the same loader keeps running, so each later round
        // also shows that the rejection before it does not block a new request.
        c.serve();
        tw->Logs().Clear();
        ASSERT_TRUE(Load(*Profile("pump")));
        EXPECT_FALSE(downloaded.back().Success);
        EXPECT_EQ(downloaded.back().Error, "Error loading asset bundle");
        EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Could not load asset bundle 'pump' from file "));
        EXPECT_TRUE(completed.empty());
        EXPECT_FALSE(loader->IsBundleLoaded(*Profile("pump")));
        EXPECT_FALSE(loader->IsBundleCached(*Profile("pump")));
        // These files arrived completely, so the loader has to delete them itself. If file and
        // record both stayed, the module would count as cached and the broken copy would be opened
        // again instead of being fetched.
        EXPECT_FALSE(fs::exists(Cached("pump")));
        EXPECT_FALSE(loader->CachedBundleVersions().Find("pump"));
    }
}

TEST_P(ContentDownloadTest, AFailedDownloadReportsTheDownloadersError) {
    WriteCatalogue({Entry("Gone", "gone")}, 7);
    // A loader that is ready does not read the catalogue again, so the new entry needs a fresh
    // world. Passing host keeps the server that is already running.
    tw = nullptr;
    StartWorld(GetParam(), host);
    ASSERT_TRUE(Initialize(std::nullopt));
    ASSERT_TRUE(Load(*Profile("gone")));
    EXPECT_FALSE(downloaded.back().Success);
    const std::string& error = downloaded.back().Error;
    EXPECT_EQ(error, GetParam() == HostKind::Http
                         ? std::string("HTTP 404")
                         : "No such file: " + (content / "assetbundles" / "gone").string());
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, error));
    EXPECT_EQ(downloaded.back().Profile, *Profile("gone"));
    // The failed download is the first one on this device, so the version file must not have been
    // created at all.
    EXPECT_FALSE(fs::exists(VersionFile()));
    EXPECT_FALSE(fs::exists(Cached("gone")));
    EXPECT_FALSE(fs::exists(fs::path(Cached("gone")).concat(".part")));
}

TEST_P(ContentDownloadTest, AMaliciousBundleNameIsRefusedBeforeTheFileSystem) {
    // From the moduleBundles folder, "../../evil" climbs past the writable folder and would end
    // exactly here, while "../evil" would stop inside the writable folder.
    const fs::path outside = folders.Writable().parent_path() / "evil.assetbundle";
    // The list covers both kinds of slash, the bare parent name, a control character and the empty
    // name. In "bad\x01name" the escape ends before the n, which is not a hexadecimal digit.
    for (const char* name : {"../evil", "../../evil", "a/b", "a\\b", "..", "bad\x01name", ""}) {
        SCOPED_TRACE(name);
        WriteCatalogue({Entry("Evil", name)}, 7);
        tw = nullptr;
        downloaded.clear();
        StartWorld(GetParam(), host);
        ASSERT_TRUE(Initialize(std::nullopt));
        // The entry still appears among the profiles. It is its content that is refused, when the
        // module is asked about or loaded.
        ASSERT_NE(Profile(name), nullptr);
        EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Catalogue entry 'Evil': refusing the bundle name"));
        EXPECT_FALSE(loader->IsBundleCached(*Profile(name)));
        loader->LoadModuleContent(*Profile(name), [&](const ModuleProfile&) { ADD_FAILURE(); }, {});
        // No step has run since the request, so the refusal is reported inside the call. The steps
        // below only confirm that no transfer starts later.
        ASSERT_EQ(downloaded.size(), 1u);
        EXPECT_FALSE(downloaded[0].Success);
        EXPECT_TRUE(downloaded[0].Error.starts_with("refusing the bundle name")) << downloaded[0].Error;
        tw->Step(3);
        EXPECT_FALSE(tw->Logs().Contains("downloading bundle from net: "));
        EXPECT_FALSE(fs::exists(outside));
        // The refusal comes early enough that not even the cache folder is created.
        EXPECT_FALSE(fs::exists(folders.Writable() / "moduleBundles"));
    }
}

TEST_P(ContentDownloadTest, VideoAddressesUseTheChosenModulesBundle) {
    // The profile is made by hand; its bundle name supplies the folder in the addresses below.
    core::AppController::Instance().SetProfile(std::make_shared<ModuleProfile>("Pump Basics", "pump"));
    EXPECT_EQ(loader->GetVideoURL("step1"), host + "videos/pump/step1_new.mp4");
    EXPECT_EQ(loader->GetVideoURL("  step1\t"), host + "videos/pump/step1_new.mp4");
    // A name is one segment of the address: it can neither climb out of the folder nor add a query.
    EXPECT_EQ(loader->GetVideoURL("../x?y#z"), host + "videos/pump/..%2Fx%3Fy%23z_new.mp4");
    // Blanks inside a name are kept and encoded as %20, and ü is sent as its two UTF-8 bytes, C3
    // and BC.
    EXPECT_EQ(loader->GetVideoURL("Schritt 1 ü"), host + "videos/pump/Schritt%201%20%C3%BC_new.mp4");
}

INSTANTIATE_TEST_SUITE_P(Hosts, ContentDownloadTest, ::testing::Values(HostKind::Http, HostKind::Folder),
                         HostName);

// ---- cancelling: a host slow enough to cancel in the middle

class CancelTest : public LoaderTest {
  protected:
    // Call this with one transfer under way and no download event recorded yet, because the
    // cancellation must be the first. The event has to arrive inside CancelDownload; the steps
    // after it would reveal a second event, a late completion or a file written afterwards. A
    // fatal failure in here returns from this helper only, not from the test.
    void ExpectCancelled(const ModuleProfile& profile) {
        tw->Logs().Clear();
        loader->CancelDownload();
        EXPECT_TRUE(tw->Logs().Contains(LogLevel::Info, "Cancelling download."));
        EXPECT_FALSE(tw->Logs().Contains(LogLevel::Error, "Trying to cancel null background download"));
        ASSERT_EQ(downloaded.size(), 1u);
        EXPECT_FALSE(downloaded[0].Success);
        EXPECT_EQ(downloaded[0].Error, "Download cancelled.");
        EXPECT_EQ(downloaded[0].Profile, profile);
        tw->Step(5);
        EXPECT_EQ(downloaded.size(), 1u);
        EXPECT_TRUE(completed.empty());
        EXPECT_FALSE(fs::exists(VersionFile()));
        EXPECT_FALSE(fs::exists(Cached(profile.BundleName)));
        EXPECT_FALSE(fs::exists(fs::path(Cached(profile.BundleName)).concat(".part")));
        EXPECT_FALSE(loader->IsBundleLoaded(profile));

        // The first call left nothing to cancel, so this one logs an error and raises no further
        // event.
        loader->CancelDownload();
        EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Cannot cancel download, download routine is null"));
        EXPECT_EQ(downloaded.size(), 1u);
    }
};

TEST_F(CancelTest, OverHttp) {
    PackBundle("pump");
    std::string bundleBytes = bundle::testing::Slurp(content / "assetbundles" / "pump");
    cueplay::testing::LoopbackServer server;
    WriteCatalogue({Entry("Pump", "pump")}, 3);
    std::string catalogue = bundle::testing::Slurp(content / "assetbundles" / "bundles_data.xml");
    server.Server().Get("/assetbundles/bundles_data.xml",
                        [&](const httplib::Request&, httplib::Response& res) {
                            res.set_content(catalogue, "application/xml");
                        });
    // Half the bundle at once, then nothing until the server stops.
    server.Server().Get("/assetbundles/pump", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(bundleBytes.size(), "application/octet-stream",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     // The provider is called again as the offset advances. The
                                     // first call writes half the bytes; the next one waits until
                                     // stopping is set and then returns false, which ends the
                                     // response unfinished.
                                     if (offset == 0)
                                         return sink.write(bundleBytes.data(), bundleBytes.size() / 2);
                                     while (!server.stopping)
                                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                     return false;
                                 });
    });
    server.Start();
    StartWorld(HostKind::Http, server.Url("/"));
    ASSERT_TRUE(Initialize(std::nullopt));
    loader->LoadModuleContent(
        *Profile("pump"), [&](const ModuleProfile& p) { completed.push_back(p); },
        [&](float p) { progress.push_back(p); });
    // With half the body sent, progress settles near 0.5, hence the lower bound of 0.4 here and
    // the upper bound of 0.6 below.
    ASSERT_TRUE(StepUntilAnswered(*tw, [&] { return !progress.empty() && progress.back() >= 0.4f; }));
    EXPECT_LT(progress.back(), 0.6f);
    ExpectCancelled(*Profile("pump"));
    // Releases the provider's waiting loop, so that its thread can finish when the server goes
    // away.
    server.stopping = true;
}

TEST_F(CancelTest, FromAFolder) {
    // With three slices of padding, one slice is a little under a third of the bundle. That leaves
    // room to catch the copy between the bounds 0.2 and 0.8 used below.
    PackBundle("pump", "pump", 3 * FolderCopy::SLICE_BYTES);
    WriteCatalogue({Entry("Pump", "pump")}, 3);
    StartWorld(HostKind::Folder);
    ASSERT_TRUE(Initialize(std::nullopt));
    loader->LoadModuleContent(
        *Profile("pump"), [&](const ModuleProfile& p) { completed.push_back(p); },
        [&](float p) { progress.push_back(p); });
    ASSERT_TRUE(StepUntilAnswered(*tw, [&] { return !progress.empty() && progress.back() > 0.2f; }));
    EXPECT_LT(progress.back(), 0.8f);
    ExpectCancelled(*Profile("pump"));
}

TEST_F(CancelTest, ANewRequestDuringADownloadCancelsTheOldOne) {
    PackBundle("pump", "pump", 3 * FolderCopy::SLICE_BYTES);
    PackBundle("valve");
    WriteCatalogue({Entry("Pump", "pump"), Entry("Valve", "valve")}, 3);
    StartWorld(HostKind::Folder);
    ASSERT_TRUE(Initialize(std::nullopt));
    loader->LoadModuleContent(*Profile("pump"), [&](const ModuleProfile& p) { completed.push_back(p); }, {});
    // One step lets the copy begin. The padding keeps it from finishing, which the next assertion
    // confirms before the second request is made.
    tw->Step();
    ASSERT_TRUE(downloaded.empty());
    loader->LoadModuleContent(*Profile("valve"), [&](const ModuleProfile& p) { completed.push_back(p); }, {});
    // Two events are due, in this order: the cancellation of pump, then the success of valve.
    ASSERT_TRUE(StepUntilAnswered(*tw, [&] { return downloaded.size() == 2; }));
    EXPECT_EQ(downloaded[0].Error, "Download cancelled.");
    EXPECT_EQ(downloaded[0].Profile, *Profile("pump"));
    EXPECT_TRUE(downloaded[1].Success);
    EXPECT_EQ(completed, std::vector<ModuleProfile>{*Profile("valve")});
    // The extra steps would expose a leftover of the old copy, either as a third event or as a
    // file or record entry for pump.
    tw->Step(10);
    EXPECT_EQ(downloaded.size(), 2u);
    EXPECT_EQ(bundle::testing::Slurp(VersionFile()), R"({"valve":3})");
    EXPECT_FALSE(fs::exists(Cached("pump")));
    EXPECT_FALSE(fs::exists(fs::path(Cached("pump")).concat(".part")));
}

TEST_F(CancelTest, BeforeTheConfigurationIsReadThereIsNoTransferToStop) {
    StartWorld(HostKind::Folder);
    ModuleProfile pump("Pump", "pump");
    // Neither Initialize nor a step has run, so the profile is made by hand and the request is
    // still waiting. Cancelling logs that there is no transfer, yet the waiting request still gets
    // its event.
    loader->LoadModuleContent(pump, {}, {});
    loader->CancelDownload();
    EXPECT_TRUE(tw->Logs().Contains(LogLevel::Error, "Trying to cancel null background download"));
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_EQ(downloaded[0].Error, "Download cancelled.");
    EXPECT_EQ(downloaded[0].Profile, pump);
}

}  // namespace
}  // namespace cueplay::loading::testing
