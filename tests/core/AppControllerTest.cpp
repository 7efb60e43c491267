/*
 * Checks the application-wide controller in a test world: its start values, its scene changes, its
 * lock counter, and the progress it shares with the suspend data. Progress moves on two paths. A
 * call to SetAppProgress can only raise it, and a rise is copied to the suspend data and written
 * to the LMS if there is one; loading suspend data sets it outright, even lower. A state change is
 * stored at once, while its scene is built in a later Step, so the tests check both sides of that
 * step. Log entries are checked as behaviour too.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/AppController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "scoring/SuspendData.h"
#include "tests/scoring/FakeLmsReporter.h"
#include "tests/support/TestWorld.h"

using namespace cueplay;
using cueplay::core::AppController;
using cueplay::core::AppProgress;
using cueplay::core::AppState;
using cueplay::engine::LogLevel;
using cueplay::scoring::SuspendData;
using cueplay::testing::FakeLmsReporter;
using cueplay::testing::TestWorld;

namespace {

// Gives a test a world with an LMS reporter that records its writes, and counts scene builds by
// scene name. The test that needs a world without a reporter uses a plain TEST with its own
// TestWorld instead.
struct ControllerFixture : ::testing::Test {
    TestWorld tw;
    // Initialised from tw, so it has to stay declared after it: members are constructed in
    // declaration order.
    FakeLmsReporter* lms = tw.World().CreateObject("LMS")->AddComponent<FakeLmsReporter>();
    std::map<std::string, int> builds;

    ControllerFixture() {
        // The builders create nothing and only count their runs. They capture scene by value,
        // because the loop variable is gone once its pass ends.
        for (const char* scene : {AppController::ENTRY_SCENE, AppController::MODULE_SCENE,
                                  AppController::ACTIVITY_SCENE, AppController::INSTRUCTIONS_SCENE})
            tw.World().Scenes().Register(scene, [this, scene](engine::World&) { ++builds[scene]; });
    }
};

TEST_F(ControllerFixture, CreationSetsUpTheApplication) {
    // Both settings start at the opposite of what the controller is expected to set, so the checks
    // below cannot pass on values that were already there.
    engine::Application::SetKeepScreenAwake(false);
    engine::Log::SetStackTraceEnabled(LogLevel::Info, true);
    AppController& app = AppController::Instance();
    EXPECT_EQ(&app, &AppController::Instance());
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Warning, "Hiding stack trace for log messages in Mobile!"));
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Warning, "To reenable, comment this out in AppController!"));
    EXPECT_FALSE(engine::Log::IsStackTraceEnabled(LogLevel::Info));
    EXPECT_TRUE(engine::Log::IsStackTraceEnabled(LogLevel::Warning));
    EXPECT_TRUE(engine::Application::IsKeepScreenAwake());
    EXPECT_EQ(app.GetAppState(), AppState::EntryScreen);
    EXPECT_EQ(app.GetAppProgress(), AppProgress::Initial);
    EXPECT_EQ(app.GetUser(), nullptr);
    EXPECT_EQ(app.GetProfile(), nullptr);
    EXPECT_EQ(app.GetModule(), nullptr);
    EXPECT_FALSE(app.IsLocked());
}

TEST_F(ControllerFixture, ProgressOnlyRisesAndEachRiseIsWrittenOnce) {
    SuspendData::InitializeDefault();
    AppController& app = AppController::Instance();
    // Drops what was logged on creation, so the count of one entry below belongs to the progress
    // calls alone.
    tw.Logs().Clear();

    EXPECT_EQ(app.SetAppProgress(AppProgress::TrainingCompleted), AppProgress::TrainingCompleted);
    EXPECT_EQ(app.SetAppProgress(AppProgress::TrainingCompleted), AppProgress::TrainingCompleted);
    // Two equal calls give one write. ASSERT ends the test here if the list is empty, since the
    // next line indexes writes[0].
    ASSERT_EQ(lms->writes.size(), 1u);
    EXPECT_EQ(lms->writes[0].Progress, 2);  // mirrored before the write
    EXPECT_EQ(SuspendData::Instance()->Progress, 2);
    EXPECT_EQ(tw.Logs().Entries().size(), 1u);
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Info, "Setting app progress: TrainingCompleted"));

    tw.Logs().Clear();
    // A lower request is refused quietly: the return value is the progress that stands, not the
    // one asked for, and nothing is written or logged.
    EXPECT_EQ(app.SetAppProgress(AppProgress::InstructionsCompleted), AppProgress::TrainingCompleted);
    EXPECT_EQ(lms->writes.size(), 1u);
    EXPECT_TRUE(tw.Logs().Entries().empty());
    EXPECT_EQ(SuspendData::Instance()->Progress, 2);

    EXPECT_EQ(app.SetAppProgress(AppProgress::TestingPassed), AppProgress::TestingPassed);
    EXPECT_EQ(lms->writes.size(), 2u);
}

TEST_F(ControllerFixture, SuspendDataLoadSetsTheProgressEvenLower) {
    AppController& app = AppController::Instance();
    SuspendData::InitializeDefault();
    app.SetAppProgress(AppProgress::TestingPassed);
    // Baseline after the rise to TestingPassed. An unchanged count after the load shows that
    // loaded progress is not written back to the LMS.
    size_t writes = lms->writes.size();
    tw.Logs().Clear();

    SuspendData::Deserialize("");  // a stored state with progress 0
    // The load bypasses the rise-only rule, so progress falls from TestingPassed to Initial.
    EXPECT_EQ(app.GetAppProgress(), AppProgress::Initial);
    EXPECT_EQ(lms->writes.size(), writes);
    EXPECT_TRUE(tw.Logs().Entries().empty());
    // From the lowered progress it rises again as usual.
    EXPECT_EQ(app.SetAppProgress(AppProgress::InstructionsCompleted), AppProgress::InstructionsCompleted);
}

TEST(AppControllerTest, ProgressRaisedBeforeThereIsSuspendDataIsInTheRecordMadeLater) {
    // No FakeLmsReporter is added here, and no record exists yet, so the controller alone has to
    // hold the raised progress.
    TestWorld tw;
    AppController& app = AppController::Instance();
    EXPECT_EQ(app.SetAppProgress(AppProgress::TrainingCompleted), AppProgress::TrainingCompleted);
    EXPECT_TRUE(tw.Logs().Contains(LogLevel::Warning,
                                   "No LMS communicator: the progress is kept in the suspend data only."));
    EXPECT_EQ(SuspendData::Instance(), nullptr);

    SuspendData::InitializeDefault();
    // The new record does not start blank: it takes over the controller's TrainingCompleted,
    // stored as 2.
    EXPECT_EQ(SuspendData::Instance()->Progress, 2);
    // From here the suspend data is the controller's store: a rise is mirrored at once.
    app.SetAppProgress(AppProgress::TestingPassed);
    EXPECT_EQ(SuspendData::Instance()->Progress, 3);
    // An unreadable stored state still lowers the progress to that of a fresh record.
    SuspendData::Deserialize("not a stored state");
    EXPECT_EQ(app.GetAppProgress(), AppProgress::Initial);
}

TEST(AppControllerTest, ControllerMadeAfterALoadTakesTheStoredProgress) {
    TestWorld tw;
    SuspendData::InitializeDefault();
    // Set straight on the record before this test first asks for the controller, which then has to
    // start from 2 instead of Initial.
    SuspendData::Instance()->Progress = 2;
    EXPECT_EQ(AppController::Instance().GetAppProgress(), AppProgress::TrainingCompleted);
}

TEST_F(ControllerFixture, EachStateLoadsItsSceneAndStoresTheStateAtOnce) {
    AppController& app = AppController::Instance();
    // Six states share four scenes. The rows run in order in one world, so ScoreScreen comes while
    // ModuleScene is already active.
    const std::pair<AppState, const char*> table[] = {
        {AppState::EntryScreen, "EntryScene"},  {AppState::ModuleScreen, "ModuleScene"},
        {AppState::ScoreScreen, "ModuleScene"}, {AppState::Instructions, "InstructionsScene"},
        {AppState::Training, "ActivityScene"},  {AppState::Testing, "ActivityScene"},
    };
    for (auto [state, scene] : table) {
        builds.clear();
        tw.Logs().Clear();
        app.SetAppState(state);
        EXPECT_EQ(app.GetAppState(), state);  // before the scene has loaded
        EXPECT_TRUE(builds.empty());
        tw.Step();
        // Indexing the map adds a 0 for a scene that was not built, so a missing load shows up as
        // 0 against 1.
        EXPECT_EQ(builds[scene], 1) << scene;
        EXPECT_EQ(tw.World().ActiveScene()->Name(), scene);
        EXPECT_TRUE(tw.Logs().Contains(LogLevel::Info, "Setting app state: " + core::ToString(state)));
    }
    // The score screen reloads the module scene that is showing.
    app.SetAppState(AppState::ModuleScreen);
    tw.Step();
    // Forgets the build for ModuleScreen, so the 1 below can only come from the reload for
    // ScoreScreen.
    builds.clear();
    app.SetAppState(AppState::ScoreScreen);
    tw.Step();
    EXPECT_EQ(builds["ModuleScene"], 1);
}

TEST_F(ControllerFixture, AchievmentsStoresTheStateAndLoadsNoScene) {
    AppController& app = AppController::Instance();
    app.SetAppState(AppState::Achievments);
    tw.Step(2);
    // Pins the number of the enumerator along with the stored state, so renumbering the states
    // fails here.
    EXPECT_EQ(static_cast<int>(app.GetAppState()), 6);
    EXPECT_TRUE(builds.empty());
    // With no load pending, the empty builds map means that no scene was asked for, not that one
    // is still on its way.
    EXPECT_FALSE(tw.World().Scenes().HasPendingLoad());
    EXPECT_TRUE(tw.Logs().Contains("Setting app state: Achievments"));
}

TEST_F(ControllerFixture, LockCounterRefusesBackAndLogsTheCount) {
    AppController& app = AppController::Instance();
    tw.Logs().Clear();
    EXPECT_FALSE(app.IsLocked());
    EXPECT_TRUE(tw.Logs().Entries().empty());
    app.IncLock();
    app.IncLock();
    app.DecLock();
    EXPECT_TRUE(app.IsLocked());
    // Two increments less one decrement leave 1, so one more DecLock is needed before IsLocked
    // turns false.
    EXPECT_TRUE(tw.Logs().Contains("Trying to go back when locked! lock: 1"));
    app.DecLock();
    EXPECT_FALSE(app.IsLocked());
}

TEST_F(ControllerFixture, UserIsStoredAndCleared) {
    AppController& app = AppController::Instance();
    app.SetUser(std::make_shared<core::User>("ann"));
    EXPECT_EQ(app.GetUser()->Username(), "ann");
    app.SetUser(nullptr);
    EXPECT_EQ(app.GetUser(), nullptr);
}

}  // namespace
