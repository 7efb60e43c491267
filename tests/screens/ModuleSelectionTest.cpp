/*
 * Follows a module from the catalogue through its download to the module screen, including
 * cancelling, a cut connection, a damaged bundle and clearing the cache. Presses start the work,
 * WaitFor steps frames until the lock and the overlay say it has ended, and then the button's
 * picture, the overlay and the files on disk are compared. The first press on a module only
 * downloads it; a second one starts it. The content host runs alongside the player and is steered
 * through the fixture's atomics, which keep their value until a test sets them back.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/AppController.h"
#include "platform/ui/Image.h"
#include "screens/ModuleSelectButton.h"
#include "screens/ModuleSelectionController.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "tests/screens/EntryFixture.h"

namespace cueplay::screens::testing {
namespace {

using core::AppController;

class ModuleSelectionTest : public EntryTest {
  protected:
    void SetUp() override {
        EntryTest::SetUp();
        StartPlayer();
    }
    // Catalogue buttons are found by object name: "Valve Basics" becomes "Module: Valve Basics".
    static std::string Button(const std::string& module) { return "Module: " + module; }
    ModuleSelectButton* ButtonOf(const std::string& module) const {
        engine::Object* o = Shown(Button(module));
        return o ? o->GetComponent<ModuleSelectButton>() : nullptr;
    }
    // The picture the learner sees on the module's button: "download" or "play".
    std::string Picture(const std::string& module) const {
        // Every link from the button to its sprite may be missing; the result is then "none", so a
        // comparison fails with a readable value instead of crashing.
        engine::Object* icon = Shown(Button(module)) ? Shown(Button(module))->Find("Icon") : nullptr;
        auto* image = icon ? icon->GetComponent<ui::Image>() : nullptr;
        auto sprite = image ? image->Sprite() : nullptr;
        return sprite ? sprite->name : std::string("none");
    }
    std::string Status(const std::string& module) const {
        engine::Object* o = Shown(Button(module));
        engine::Object* status = o ? o->Find("Status") : nullptr;
        return status ? status->GetComponent<ui::Text>()->GetText() : std::string();
    }
    // True means that the download has ended, not that it succeeded: a failed one also releases
    // the lock and removes the loading overlay. Callers check the error overlay or the picture
    // afterwards. Use it only for a module that is not downloaded yet, since otherwise the press
    // starts the module.
    bool Download(const std::string& module) {
        Press(Button(module));
        return WaitFor([&] { return Lock() == 0 && !OverlayShowsLoading("ModuleSelectionScreen"); });
    }
    void ExpectNothingOnDisk(const std::string& bundle) {
        EXPECT_FALSE(fs::exists(CachedBundle(bundle)));
        // A separate copy, because concat changes the path in place. It appends to the whole file
        // name, so the partial file is the bundle's full name followed by ".part".
        fs::path part = CachedBundle(bundle);
        EXPECT_FALSE(fs::exists(part.concat(".part")));
    }
};

TEST_F(ModuleSelectionTest, TheCatalogueListsTheCourseModulesNoneOfThemOnThisComputer) {
    LogInAndOpenCatalogue();
    ASSERT_NE(ButtonOf(VALVE), nullptr);
    ASSERT_NE(ButtonOf(PUMP), nullptr);
    EXPECT_EQ(Shown(Button("Not In The Course")), nullptr)
        << "only the course's SCORM activities are offered";
    for (const char* module : {VALVE, PUMP}) {
        EXPECT_EQ(Picture(module), "download") << module;
        EXPECT_EQ(Status(module), ModuleSelectButton::DOWNLOAD_STATUS) << module;
    }
    EXPECT_EQ(Shown(Button(VALVE))->Find("Name")->GetComponent<ui::Text>()->GetText(), VALVE);
    EXPECT_EQ(Lock(), 0);
    // With certificates off, as on a site of core Moodle, the certificate service is never asked for.
    for (const auto& entry : moodle->Journal().Entries()) {
        // Requests without a service parameter pass. The journal is read from its beginning, so
        // the login is covered as well as the catalogue.
        const std::string* service = entry.Param("service");
        EXPECT_TRUE(!service || *service == "moodle_mobile_app") << *service;
    }
}

TEST_F(ModuleSelectionTest, ADownloadShowsItsProgressWithCancelAndEndsWithThePlayPictureNotAStart) {
    LogInAndOpenCatalogue();
    // Set before the press, so that the download is certain to stop half way and the running state
    // can be examined without racing the transfer.
    holdAt = BundleSize("valvebasics") / 2;
    Press(Button(VALVE));
    // Both conditions are needed, because the host may have sent its half before the player has
    // shown any of it. The number is read up to the percent sign, "37%" giving 37, and an absent
    // label counts as 0.
    ASSERT_TRUE(WaitFor([&] { return bytesSent >= holdAt && std::atoi(TextOf("Progress").c_str()) > 0; }))
        << TextOf("Progress");
    EXPECT_TRUE(OverlayShowsLoading("ModuleSelectionScreen"));
    EXPECT_EQ(TextOf("Label"), ModuleSelectionController::DOWNLOADING_TEXT);
    EXPECT_NE(Shown("CancelButton"), nullptr);
    std::string percent = TextOf("Progress");
    int shown = std::atoi(percent.c_str());
    EXPECT_TRUE(shown > 0 && shown < 100 && percent.back() == '%') << percent;
    EXPECT_EQ(Lock(), 1);
    BackKey();
    EXPECT_NE(Shown("ModuleSelectionScreen"), nullptr) << "no way back while the download runs";

    holdAt = SIZE_MAX;
    ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && !OverlayShowsLoading("ModuleSelectionScreen"); }));
    EXPECT_FALSE(OverlayShowsError("ModuleSelectionScreen"));
    EXPECT_EQ(Picture(VALVE), "play");
    EXPECT_EQ(Status(VALVE), ModuleSelectButton::CACHED_STATUS);
    EXPECT_TRUE(fs::exists(CachedBundle("valvebasics")));
    std::ifstream versions(VersionFile());
    // The whole file is compared, so this also shows that no version was recorded for the other
    // module.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(versions), {}), R"({"valvebasics":4})");
    // A few extra frames, in which an unwanted automatic start would show up as a change of state.
    tw->Step(3);
    EXPECT_EQ(AppController::Instance().GetAppState(), core::AppState::EntryScreen)
        << "the module is not started";
    EXPECT_EQ(Picture(PUMP), "download");
}

TEST_F(ModuleSelectionTest, ACancelledDownloadLeavesNothingOnDiskAndTheModuleCanBeTappedAgain) {
    LogInAndOpenCatalogue();
    holdAt = BundleSize("valvebasics") / 2;
    Press(Button(VALVE));
    ASSERT_TRUE(WaitFor([&] { return bytesSent >= holdAt; }));
    tw->Step(2);
    Press("CancelButton");
    ASSERT_TRUE(WaitFor([&] { return OverlayShowsError("ModuleSelectionScreen"); }));
    EXPECT_EQ(TextOf("ErrorLabel"), "Download cancelled.");
    EXPECT_NE(Shown("RetryButton"), nullptr);
    EXPECT_EQ(Lock(), 0);
    ExpectNothingOnDisk("valvebasics");
    // The version file may be absent or hold at most two bytes, as an empty "{}" does; a record
    // such as {"valvebasics":4} takes 17. The existence test comes first because file_size throws
    // for a missing file.
    EXPECT_FALSE(fs::exists(VersionFile()) && fs::file_size(VersionFile()) > 2);

    Press("RetryButton");
    EXPECT_FALSE(OverlayShowsError("ModuleSelectionScreen")) << "retry only closes the form";
    // The hold is still in force after the cancel and would stop the second download at the same
    // byte.
    holdAt = SIZE_MAX;
    ASSERT_TRUE(Download(VALVE));
    EXPECT_EQ(Picture(VALVE), "play");
}

TEST_F(ModuleSelectionTest, ADownloadCutHalfWayIsAnErrorWithRetryAndLeavesNothingBehind) {
    LogInAndOpenCatalogue();
    cutAt = BundleSize("valvebasics") / 2;
    // Succeeds although the connection is cut, since Download reports only that the attempt is
    // over. The next line tells failure from success.
    ASSERT_TRUE(Download(VALVE));
    ASSERT_TRUE(OverlayShowsError("ModuleSelectionScreen"));
    EXPECT_NE(TextOf("ErrorLabel"), "") << "the loader's reason";
    EXPECT_NE(Shown("RetryButton"), nullptr);
    ExpectNothingOnDisk("valvebasics");
    EXPECT_EQ(Picture(VALVE), "download");
    Press("RetryButton");
    // Lifting the cut after the retry press is early enough: here retry only closes the form, and
    // the next request comes from Download.
    cutAt = SIZE_MAX;
    ASSERT_TRUE(Download(VALVE));
    EXPECT_FALSE(OverlayShowsError("ModuleSelectionScreen"));
    EXPECT_EQ(Picture(VALVE), "play");
}

TEST_F(ModuleSelectionTest, TappingADownloadedModulePreparesTheCourseAndOpensTheModuleScreen) {
    LogInAndOpenCatalogue();
    ASSERT_TRUE(Download(VALVE));
    Press(Button(VALVE));
    // The start has to be caught while it is running, because its label and the absence of a
    // cancel button can be seen only until the module scene replaces this one.
    ASSERT_TRUE(WaitFor([&] { return OverlayShowsLoading("ModuleSelectionScreen"); }));
    EXPECT_EQ(TextOf("Label"), ModuleSelectionController::STARTING_TEXT);
    EXPECT_EQ(Shown("CancelButton"), nullptr) << "a start cannot be cancelled";
    ASSERT_TRUE(WaitFor([&] { return Shown("TrainingButton") != nullptr; })) << tw->DumpTree();
    tw->Step(2);
    EXPECT_EQ(AppController::Instance().GetAppState(), core::AppState::ModuleScreen);
    EXPECT_EQ(TextOf("ModuleName"), VALVE);
    EXPECT_EQ(Lock(), 0);
    EXPECT_TRUE(logs.Contains("Progress read from the site: Initial, attempts: 0"));
}

TEST_F(ModuleSelectionTest, ADownloadedBundleThatNoLongerOpensIsOfferedForDownloadAgain) {
    LogInAndOpenCatalogue();
    ASSERT_TRUE(Download(VALVE));
    // Damaged on the disk before the next start.
    StartPlayer();
    // Overwritten after the restart but before the login, so the new player meets the damage when
    // it first opens the bundle. The catalogue still shows "play", which means the picture does
    // not depend on the file's contents.
    std::ofstream(CachedBundle("valvebasics"), std::ios::trunc) << "not a bundle any more";
    LogInAndOpenCatalogue();
    ASSERT_EQ(Picture(VALVE), "play");
    Press(Button(VALVE));
    ASSERT_TRUE(WaitFor([&] { return Lock() == 0 && OverlayShowsError("ModuleSelectionScreen"); }));
    EXPECT_EQ(Picture(VALVE), "download");
    EXPECT_EQ(Status(VALVE), ModuleSelectButton::DOWNLOAD_STATUS);
    EXPECT_FALSE(fs::exists(CachedBundle("valvebasics"))) << "the broken copy is gone";
    Press("RetryButton");
    // Replaces the removed copy. The start that follows proves that the failed opening left
    // nothing behind that spoils the new bundle.
    ASSERT_TRUE(Download(VALVE));
    EXPECT_EQ(Picture(VALVE), "play");
    Press(Button(VALVE));
    EXPECT_TRUE(WaitFor([&] { return Shown("TrainingButton") != nullptr; }));
}

TEST_F(ModuleSelectionTest, AModuleWithoutAMatchingScormActivityIsAnErrorWithRetryAndTheLockIsReleased) {
    LogInAndOpenCatalogue();
    // The download itself works for this module; the failure comes only on the second press, when
    // the start looks for its SCO.
    ASSERT_TRUE(Download(PUMP));
    Press(Button(PUMP));
    ASSERT_TRUE(WaitFor([&] { return OverlayShowsError("ModuleSelectionScreen"); }));
    EXPECT_EQ(TextOf("ErrorLabel"), "Something went wrong. Check the connection and try again.");
    EXPECT_EQ(Lock(), 0);
    EXPECT_TRUE(logs.Contains("SCO ID not received"));
    Press("RetryButton");
    EXPECT_FALSE(OverlayShowsError("ModuleSelectionScreen"));
    EXPECT_TRUE(ButtonOf(PUMP)->IsClickEnabled());
    EXPECT_EQ(AppController::Instance().GetAppState(), core::AppState::EntryScreen);
    // Works only because the failed start gave the lock back; a lock still held would make the
    // back key do nothing.
    BackKey();
    EXPECT_NE(Shown("MainScreen"), nullptr) << "the learner can always leave";
}

TEST_F(ModuleSelectionTest, ACatalogueThatCannotBeReadIsAnErrorAndRetryReadsItAgain) {
    // Set before the login, which itself succeeds and then leads straight to the catalogue request
    // that fails.
    catalogueStatus = 500;
    LogIn("student1", PASSWORD, false);
    ASSERT_TRUE(WaitFor([&] { return OverlayShowsError("ModuleSelectionScreen"); }));
    EXPECT_EQ(Lock(), 0);
    EXPECT_EQ(Shown(Button(VALVE)), nullptr);
    // Restored before the press, unlike in the download tests, because retry here sends the
    // request again at once.
    catalogueStatus = 200;
    Press("RetryButton");
    EXPECT_TRUE(WaitFor([&] { return Shown(Button(VALVE)) != nullptr && Lock() == 0; }));
    EXPECT_FALSE(OverlayShowsError("ModuleSelectionScreen"));
}

TEST_F(ModuleSelectionTest, RemovingTheDownloadsForgetsEveryModuleWithItsVersionRecord) {
    LogInAndOpenCatalogue();
    ASSERT_TRUE(Download(VALVE));
    ASSERT_TRUE(fs::exists(VersionFile()));
    Press("ClearCacheButton");
    EXPECT_TRUE(logs.Contains("Cleared cache!"));
    EXPECT_FALSE(fs::exists(CachedBundle("valvebasics")));
    EXPECT_FALSE(fs::exists(VersionFile()));
    EXPECT_EQ(Picture(VALVE), "download");
    // The restart shows that the files are really gone and that the picture was not just changed
    // in the running player.
    StartPlayer();
    LogInAndOpenCatalogue();
    EXPECT_EQ(Picture(VALVE), "download") << "still not on this computer after a restart";
}

}  // namespace
}  // namespace cueplay::screens::testing
