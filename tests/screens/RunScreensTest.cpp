/*
 * Drives the pause panel, the settings menu and the start screen in a TestWorld and checks what is
 * shown and which buttons take a press. The helpers build a small object tree by hand, pass it to
 * the controller under test, and only then step the world, so that start-up already finds its
 * elements. What start-up depends on, such as focus, app state, configuration and module, is put
 * in place before that first step. After it the tests act through input, focus calls or the
 * controllers' own methods. State reaches the controllers through the shared AppController, and
 * several outcomes are read back from it or from the log.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/AppFocusController.h"
#include "core/ConfigFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "playback/shell/ActivityUI.h"
#include "screens/PauseScreenController.h"
#include "screens/SettingsUI.h"
#include "screens/StartScreenController.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/support/TestWorld.h"

namespace cueplay::screens {
namespace {

using core::AppController;
using core::AppProgress;

// Holds the focus controller and the pause panel apart, so a test can change the focus before the
// pause screen exists as well as after.
class PauseScreenTest : public ::testing::Test {
  protected:
    // The focus controller is created ahead of the pause screen, which is added only in Make().
    PauseScreenTest() {
        auto& w = tw.World();
        focus = w.CreateObject("Focus")->AddComponent<core::AppFocusController>();
    }
    // Builds the pause screen in whatever focus state the test has set up. The panel is handed
    // over before the step, because start-up decides whether it is shown.
    PauseScreenController* Make() {
        engine::Object* root = tw.World().CreateObject("Screen");
        panel = tw.World().CreateObject("PausePanel", root);
        auto* pause = root->AddComponent<PauseScreenController>();
        pause->SetPauseScreen(panel);
        tw.Step();
        return pause;
    }
    // The raw pointers below refer to objects created in this world, so the fixture never deletes
    // them.
    cueplay::testing::TestWorld tw;
    core::AppFocusController* focus = nullptr;
    engine::Object* panel = nullptr;
};

TEST_F(PauseScreenTest, FocusShowsAndHidesThePanelAndAPressThatBringsItBackIsSwallowed) {
    PauseScreenController* pause = Make();
    EXPECT_FALSE(pause->PauseScreenActive());
    focus->TabBlurred();
    EXPECT_TRUE(pause->PauseScreenActive());
    focus->TabFocused();
    EXPECT_FALSE(pause->PauseScreenActive()) << "no press: hidden at once";

    // Second case: the pointer is down when the focus returns. The press needs a step of its own
    // first, so that it already counts as held when TabFocused arrives.
    focus->TabBlurred();
    tw.Input().PrimaryDown({10, 10});
    tw.Step();
    focus->TabFocused();
    EXPECT_TRUE(pause->PauseScreenActive());
    EXPECT_TRUE(pause->WaitForUnpause);
    // A further frame with the pointer still down shows that the panel waits for the release and
    // not just for one frame.
    tw.Step();
    EXPECT_TRUE(pause->PauseScreenActive()) << "still held";
    tw.Input().PrimaryUp({10, 10});
    tw.Step();
    EXPECT_FALSE(pause->PauseScreenActive()) << "hidden in the frame of the release";
    EXPECT_FALSE(pause->WaitForUnpause);
}

TEST_F(PauseScreenTest, APauseScreenCreatedWithoutFocusStartsShown) {
    // The focus is lost before the controller exists, so no blur reaches it later; it has to take
    // the current focus state at start-up.
    focus->TabBlurred();
    EXPECT_TRUE(Make()->PauseScreenActive());
}

// Joins the settings menu with the activity selection list, since the toggle and the back key
// treat the two as one: at most one action is taken for each press.
class SettingsTest : public ::testing::Test {
  protected:
    // The app state is set before SettingsUI is added, because it decides at start-up whether the
    // training-only entries are shown.
    void Make(core::AppState state) {
        auto& w = tw.World();
        w.Scenes().Register("ModuleScene", [](engine::World& world) { world.CreateObject("ModuleScreen"); });
        AppController::Instance().SetAppState(state);
        tw.Step();
        engine::Object* root = w.CreateObject("Screen");
        selection = w.CreateObject("Selection", root);
        menu = w.CreateObject("Menu", root);
        trainingOnly = w.CreateObject("Steps", menu);
        activityUI = root->AddComponent<playback::ActivityUI>();
        playback::ActivityUI::Elements e;
        e.activitySelectionMenu = selection;
        activityUI->SetElements(e);
        settings = root->AddComponent<SettingsUI>();
        settings->SetElements({menu, activityUI, nullptr, {trainingOnly}});
        // The two components refer to each other, so this link can be made only once both exist.
        // Through it ActivityUI counts an open settings menu as open UI.
        activityUI->SetOverlays(settings, nullptr);
        tw.Step();
    }
    cueplay::testing::TestWorld tw;
    engine::Object* selection = nullptr;
    engine::Object* menu = nullptr;
    engine::Object* trainingOnly = nullptr;
    playback::ActivityUI* activityUI = nullptr;
    SettingsUI* settings = nullptr;
};

TEST_F(SettingsTest, TheToggleClosesWhicheverMenuIsOpenAndOpensOnlyWhenNeitherWas) {
    Make(core::AppState::Training);
    EXPECT_FALSE(settings->IsSettingsOpen());
    EXPECT_TRUE(trainingOnly->IsActiveSelf());
    // With the list open, the first toggle only closes it. The second finds neither menu open and
    // opens the settings, and the third closes them again.
    activityUI->OpenActivitySelection();
    settings->ToggleSettings();
    EXPECT_FALSE(settings->IsSettingsOpen());
    EXPECT_FALSE(activityUI->IsActivitySelectionOpen());
    settings->ToggleSettings();
    EXPECT_TRUE(settings->IsSettingsOpen());
    EXPECT_TRUE(activityUI->IsUIOpen()) << "activities see the open menu";
    settings->ToggleSettings();
    EXPECT_FALSE(settings->IsSettingsOpen());
}

TEST_F(SettingsTest, TheBackKeyClosesTheOpenMenuAndNothingElse) {
    Make(core::AppState::Training);
    settings->OpenSettings();
    tw.Input().EscapePressed();
    tw.Step();
    EXPECT_FALSE(settings->IsSettingsOpen());
    EXPECT_EQ(AppController::Instance().GetAppState(), core::AppState::Training) << "the run goes on";
    // The same key with the list open instead: one press closes the list and must not fall through
    // to opening the settings.
    activityUI->OpenActivitySelection();
    tw.Input().EscapePressed();
    tw.Step();
    EXPECT_FALSE(activityUI->IsActivitySelectionOpen());
    EXPECT_FALSE(settings->IsSettingsOpen()) << "closing the list opens nothing";
}

TEST_F(SettingsTest, ATestRunHidesTheTrainingOnlyEntries) {
    Make(core::AppState::Testing);
    // This reads the entry's own active flag, so the result does not depend on the menu around it
    // being closed.
    EXPECT_FALSE(trainingOnly->IsActiveSelf());
}

// The elements a test looks at after start-up; they belong to the world passed to MakeStartScreen,
// so they must not be used after it is gone.
struct StartScreen {
    ui::Button *instructions, *training, *testing, *achievements, *certificate;
    ui::Text* label;
};

// Builds a start screen with a loaded module that has no activities, and steps once so its buttons
// are already set when it returns. The configuration is fed line by line to the parser, so no file
// is needed.
StartScreen MakeStartScreen(cueplay::testing::TestWorld& tw, const std::string& configText,
                            AppProgress progress) {
    auto& w = tw.World();
    auto* config = w.CreateObject("Config")->AddComponent<core::ConfigFile>();
    for (const auto& line : core::ConfigFile::SplitLines(configText))
        config->ParseLine(line);
    loading::ModuleProfile profile;
    profile.DisplayName = "Pump Check";
    AppController::Instance().SetModule(
        std::make_shared<loading::Module>(profile, std::vector<std::unique_ptr<activities::ActivityBase>>{}));
    // Set after the module, so the progress the case asks for is what the screen finds at
    // start-up.
    AppController::Instance().SetAppProgress(progress);
    engine::Object* root = w.CreateObject("Screen");
    root->AddComponent<ui::Canvas>();
    auto button = [&](const char* name) { return w.CreateObject(name, root)->AddComponent<ui::Button>(); };
    StartScreen s{button("Instructions"), button("Training"),    button("Testing"),
                  button("Achievements"), button("Certificate"), nullptr};
    s.label = w.CreateObject("Name", root)->AddComponent<ui::Text>();
    // The empty sixth place is the connection screen, which is not needed when the module is
    // already loaded.
    root->AddComponent<StartScreenController>()->SetElements(
        {s.instructions, s.training, s.testing, s.achievements, s.certificate, nullptr, s.label});
    tw.Step();
    return s;
}

TEST(StartScreenTest, ButtonsFollowTheConfigurationAndTheProgress) {
    struct Case {
        const char* config;
        AppProgress progress;
        bool instructionsShown, certificateShown, certificateEnabled;
    };
    // The third case leaves out the instructions line, which counts as off, so that button is
    // hidden. The certificate button needs two things: the setting shows it, and passed testing
    // enables it. In the second case it is therefore shown but cannot be pressed.
    for (const Case& c :
         {Case{"instructions-enabled: false\ncerts-enabled: false", AppProgress::Initial, false, false,
               false},
          Case{"instructions-enabled: true\ncerts-enabled: true", AppProgress::Initial, true, true, false},
          Case{"certs-enabled: true", AppProgress::TestingPassed, false, true, true}}) {
        SCOPED_TRACE(c.config);
        cueplay::testing::TestWorld tw;
        StartScreen s = MakeStartScreen(tw, c.config, c.progress);
        EXPECT_EQ(s.instructions->GetObject()->IsActiveSelf(), c.instructionsShown);
        EXPECT_EQ(s.certificate->GetObject()->IsActiveSelf(), c.certificateShown);
        EXPECT_EQ(s.certificate->IsInteractable(), c.certificateEnabled);
        EXPECT_TRUE(s.training->IsInteractable()) << "the progress is raised to training completed";
        EXPECT_TRUE(s.testing->IsInteractable());
        EXPECT_EQ(s.label->GetText(), "Pump Check");
        // At least, not equal: Initial is raised to TrainingCompleted, while TestingPassed is
        // already beyond it and must not be lowered.
        EXPECT_GE(AppController::Instance().GetAppProgress(), AppProgress::TrainingCompleted);
    }
}

TEST(StartScreenTest, AModeButtonDisablesEveryButtonAndBackIsRefusedWhileLocked) {
    cueplay::testing::TestWorld tw;
    tw.World().Scenes().Register("ActivityScene",
                                 [](engine::World& world) { world.CreateObject("Activity"); });
    StartScreen s = MakeStartScreen(tw, "", AppProgress::Initial);
    // One lock is held, which is the count the log line below reports. Back() must then leave the
    // app state alone.
    AppController::Instance().IncLock();
    StartScreenController::Instance()->Back();
    EXPECT_FALSE(tw.Logs().Contains("Setting app state: EntryScreen"));
    EXPECT_TRUE(tw.Logs().Contains("Trying to go back when locked! lock: 1"));
    AppController::Instance().DecLock();
    // Called directly instead of through a pointer press. Choosing one mode also turns off the
    // other buttons, so a second mode cannot be chosen while the first is starting.
    StartScreenController::Instance()->OnTestingButtonClick();
    EXPECT_FALSE(s.training->IsInteractable());
    EXPECT_FALSE(s.achievements->IsInteractable());
    EXPECT_EQ(AppController::Instance().GetAppState(), core::AppState::Testing);
}

TEST(StartScreenTest, WithoutAModuleOffTheWebItSaysSoAndKeepsTheButtonsOff) {
    cueplay::testing::TestWorld tw;
    engine::Object* root = tw.World().CreateObject("Screen");
    auto* training = tw.World().CreateObject("Training", root)->AddComponent<ui::Button>();
    // Neither a module nor a supplied name is given, so the first step already ends in the message
    // and nothing is waited for.
    root->AddComponent<StartScreenController>()->SetElements({nullptr, training, nullptr, nullptr, nullptr});
    tw.Step();
    EXPECT_TRUE(tw.Logs().Contains("Module not loaded on standalone platform."));
    EXPECT_FALSE(training->IsInteractable());
}

TEST(StartScreenTest, ASuppliedNameThatIsNeverMatchedTimesOutWithTheDiagnostics) {
    cueplay::testing::TestWorld tw(0.1);
    engine::Object* root = tw.World().CreateObject("Screen");
    root->AddComponent<StartScreenController>();
    // Supplied before the first step, so start-up finds a name to wait for. This world has no
    // content loader, so the name can never be matched.
    StartScreenController::SetSuppliedModuleName("Pump Check");
    tw.StepSeconds(10.5);
    EXPECT_TRUE(tw.Logs().Contains("Got module name: Pump Check"));
    EXPECT_TRUE(tw.Logs().Contains("Still loading.."));
    EXPECT_TRUE(tw.Logs().Contains("Content loader not ready"));
    // The name did arrive, so the diagnostics must blame the loader and not a missing name.
    EXPECT_FALSE(tw.Logs().Contains("Module name not received"));
}

// The command line's start-up against a content host folder: a module the catalogue does not
// offer, and a host with no catalogue, end in the error form with the reason and a retry, and the
// failure is reported; once the host offers the module, the retry starts it.
TEST(StartScreenTest, AStartThatCannotSucceedShowsWhyAndRetries) {
    cueplay::testing::TempDataFolders folders;
    std::filesystem::path host = folders.Writable().parent_path() / "host";
    std::filesystem::create_directories(host / "assetbundles");
    // Written before the ConfigFile component is created. The host folder has an assetbundles
    // folder but no catalogue in it yet, which is what makes the first attempt fail.
    cueplay::testing::TempDataFolders::Write(folders.ReadOnly() / "config.txt",
                                             "content-host-url: file://" + host.string() + "/\n");
    cueplay::testing::TestWorld tw;
    auto& w = tw.World();
    w.CreateObject("Config")->AddComponent<core::ConfigFile>();
    w.CreateObject("Content")->AddComponent<loading::ContentLoader>();
    w.CreateObject("Modules")->AddComponent<loading::ModuleLoader>();
    std::vector<std::string> failures;
    // Collects one reason for each failed attempt, so the size of the list tells the first failure
    // from the one after the retry.
    StartScreenController::SetStartFailedHandler([&](const std::string& why) { failures.push_back(why); });
    StartScreenController::SetSuppliedModuleName("valve");

    engine::Object* root = w.CreateObject("Screen");
    engine::Object* overlay = w.CreateObject("Overlay", root);
    engine::Object* loadingForm = w.CreateObject("Loading", overlay);
    engine::Object* errorForm = w.CreateObject("Error", overlay);
    engine::Object* retry = w.CreateObject("Retry", errorForm);
    auto* errorLabel = w.CreateObject("ErrorLabel", errorForm)->AddComponent<ui::Text>();
    auto* screen = root->AddComponent<ConnectionScreenController>();
    screen->SetElements({overlay, loadingForm, errorForm, retry, nullptr, nullptr, errorLabel, nullptr});
    auto* training = w.CreateObject("Training", root)->AddComponent<ui::Button>();
    root->AddComponent<StartScreenController>()->SetElements(
        {nullptr, training, nullptr, nullptr, nullptr, screen});
    tw.Step();
    EXPECT_TRUE(screen->IsShown()) << "the wait is covered from the first frame";
    EXPECT_FALSE(training->IsInteractable());

    // The catalogue is fetched over several frames, so the test steps until the failure is
    // reported instead of counting frames.
    ASSERT_TRUE(cueplay::testing::StepUntilAnswered(tw, [&] { return !failures.empty(); }));
    EXPECT_TRUE(screen->IsErrorShown());
    EXPECT_TRUE(retry->IsActiveSelf());
    // Only part of the text is compared here, but the learner must see exactly the reason that was
    // reported.
    EXPECT_NE(failures[0].find("catalogue could not be read"), std::string::npos) << failures[0];
    EXPECT_EQ(errorLabel->GetText(), failures[0]);

    // The catalogue can now be read but offers only pump, so the retry gets past the first failure
    // and stops at the name valve.
    cueplay::testing::TempDataFolders::Write(
        host / "assetbundles" / "bundles_data.xml",
        "<BundlesData><ModuleBundleData><DisplayName>Pump Check</DisplayName><BundleName>pump</BundleName>"
        "</ModuleBundleData><BundleVersion>1</BundleVersion></BundlesData>");
    screen->OnRetryClick();
    // The first reason is still in the list, so the wait is for a second one; a test for a
    // non-empty list would end at once.
    ASSERT_TRUE(cueplay::testing::StepUntilAnswered(tw, [&] { return failures.size() > 1; }));
    EXPECT_EQ(failures[1],
              "The content host does not offer the module 'valve'. It offers: pump (Pump Check).");
    EXPECT_TRUE(screen->IsErrorShown());
    EXPECT_FALSE(training->IsInteractable()) << "nothing to start";
}

}  // namespace
}  // namespace cueplay::screens
