#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <set>

#include "core/AppController.h"
#include "platform/engine/BrowserLauncher.h"
#include "scoring/AttemptData.h"
#include "scoring/SuspendData.h"
#include "tests/screens/EntryFixture.h"

namespace cueplay::screens::testing {
namespace {

using core::AppController;
using core::AppState;

// Every screen the learner can reach, and on each every button and toggle pressed once: after the
// press the learner must still find the way back to the main screen with the back key and the
// buttons that say they go back. Presses go through hit-testing at the button as drawn.
class NavigationWalkTest : public EntryTest {
  protected:
    void SetUp() override {
        EntryTest::SetUp();
        // The sign-up page is not opened in a real browser during the walk.
        engine::BrowserLauncher::SetOpenerProgram("true");
    }
    void TearDown() override {
        engine::BrowserLauncher::SetOpenerProgram({});
        EntryTest::TearDown();
    }

    void Start() { StartPlayer("certs-enabled: true\ninstructions-enabled: true\n"); }
    void OpenModule() {
        EntryTest::OpenModule("certs-enabled: true\ninstructions-enabled: true\n");
        // A passed test earlier, so every mode button (the certificate too) can be pressed.
        scoring::SuspendData& data = *scoring::SuspendData::Instance();
        data.BestAttempt = data.LastAttempt = std::make_shared<scoring::AttemptData>(
            scoring::AttemptData::FromStored({1, 1, 1, 1, 0, 1}, 83, 80));
        data.NumAttempts = 1;
        data.DateOfLastPass = static_cast<int32_t>(std::time(nullptr)) - 60;
        AppController::Instance().SetAppProgress(core::AppProgress::TestingPassed);
        Enter(AppState::ModuleScreen);
    }
    void Enter(AppState state) {
        AppController::Instance().SetAppState(state);
        tw->Step(3);
    }
    void Settle() {
        WaitFor([&] { return Lock() == 0; }, 5.0);
        tw->Step(3);
    }

    // The objects shown, as a fingerprint of what the learner sees.
    std::string Seen() const {
        std::string out;
        std::function<void(const engine::Object*)> walk = [&](const engine::Object* o) {
            if (!o->IsActiveSelf())
                return;
            out += o->Name() + "\n";
            for (size_t i = 0; i < o->ChildCount(); ++i)
                walk(o->GetChild(i));
        };
        for (engine::Scene* scene : tw->World().LoadedScenes())
            for (engine::Object* root : scene->Roots())
                walk(root);
        return out;
    }

    // Back to the main screen: each step presses the first button shown that says it goes back or
    // closes, or else the back key, or where that changes nothing the settings menu's button.
    // Returns the way taken, or "" when the learner is stuck.
    std::string FindTheWayBack() {
        static const char* const WAYS_BACK[] = {
            "CertificateCloseButton", "BreakdownCloseButton", "ScoreBackButton",
            "PopupOkButton",          "RetryButton",          "CancelButton",
            "ReturnToMainButton",     "BackButton",
        };
        std::string way = "start";
        for (int step = 0; step < 12; ++step) {
            if (Shown("MainScreen") || tw->World().QuitRequested())
                return way;
            auto pressables = Pressables();
            auto pressable = [&](const char* name) -> engine::Object* {
                engine::Object* o = Shown(name);
                return o && std::find(pressables.begin(), pressables.end(), o) != pressables.end() ? o
                                                                                                   : nullptr;
            };
            engine::Object* button = nullptr;
            for (const char* name : WAYS_BACK)
                if (!button && (button = pressable(name)))
                    way += std::string(" > ") + name;
            if (button) {
                Press(button);
                Settle();
                continue;
            }
            std::string before = Seen();
            BackKey();
            Settle();
            way += " > back key";
            if (Seen() != before)
                continue;
            if (engine::Object* settings = pressable("SettingsButton")) {
                Press(settings);
                Settle();
                way += " > SettingsButton";
                continue;
            }
            return "";
        }
        return Shown("MainScreen") ? way : "";
    }

    struct Screen {
        const char* name;
        std::function<void()> reach;
    };
};

TEST_F(NavigationWalkTest, EveryButtonOfEveryScreenLeavesAWayBack) {
    const std::vector<Screen> screens = {
        {"main", [&] { Start(); }},
        {"login", [&] { Start(), Press("LoginEntryButton"), tw->Step(); }},
        {"create account", [&] { Start(), Press("CreateAccountEntryButton"), tw->Step(); }},
        {"catalogue", [&] { Start(), LogInAndOpenCatalogue(); }},
        {"catalogue that cannot be read",
         [&] {
             Start();
             catalogueStatus = 500;
             LogIn("student1", PASSWORD, false);
             WaitFor([&] { return OverlayShowsError("ModuleSelectionScreen"); });
             catalogueStatus = 200;
         }},
        {"download under way",
         [&] {
             Start(), LogInAndOpenCatalogue();
             holdAt = 0;
             Press("Module: Pump Module");
             tw->Step(2);
         }},
        {"module screen", [&] { OpenModule(); }},
        {"score screen", [&] { OpenModule(), Press("AchievementsButton"); }},
        {"breakdown", [&] { OpenModule(), Press("AchievementsButton"), Press("LastBreakdownButton"); }},
        {"certificate",
         [&] {
             OpenModule(), Press("CertificateButton");
             Settle();
         }},
        {"instructions", [&] { OpenModule(), Press("InstructionsButton"), Settle(); }},
        {"training run", [&] { OpenModule(), Press("TrainingButton"), Settle(); }},
    };
    std::set<std::string> pressedOnce;
    for (const Screen& screen : screens) {
        screen.reach();
        std::vector<std::string> buttons;
        for (engine::Object* o : Pressables())
            buttons.push_back(o->Path());
        EXPECT_FALSE(buttons.empty()) << screen.name << " offers nothing to press";
        for (const std::string& path : buttons) {
            holdAt = SIZE_MAX;
            screen.reach();
            engine::Object* button = nullptr;
            for (engine::Object* o : Pressables())
                if (o->Path() == path)
                    button = o;
            ASSERT_NE(button, nullptr) << screen.name << ": " << path << " is no longer there";
            Press(button);
            holdAt = SIZE_MAX;
            Settle();
            pressedOnce.insert(path);
            std::string way = FindTheWayBack();
            EXPECT_NE(way, "") << screen.name << ": after " << path << " there is no way back from\n"
                               << Seen();
            EXPECT_FALSE(logs.Contains("is not registered")) << screen.name << ": " << path;
        }
    }
    // The buttons that lead somewhere new were all pressed somewhere in the walk.
    for (const char* part : {"LoginEntryButton", "CreateAccountEntryButton", "QuitButton", "OpenSignupButton",
                             "ClearCacheButton", "CancelButton", "RetryButton", "InstructionsButton",
                             "TrainingButton", "TestingButton", "AchievementsButton", "CertificateButton",
                             "LastBreakdownButton", "BestBreakdownButton", "CertificateCloseButton"}) {
        bool found = false;
        for (const std::string& path : pressedOnce)
            found = found || path.find(part) != std::string::npos;
        EXPECT_TRUE(found) << part << " was never pressed";
    }
}

}  // namespace
}  // namespace cueplay::screens::testing
