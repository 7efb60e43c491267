// The module scene as built for the learner: its home button, and a pop-up over its screen (the
// score screen opens one there), pressed where they lie on the screen.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/loading/modules/Module.h"
#include "core/AppController.h"
#include "platform/render/PixelSearch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UISystem.h"
#include "screens/HomeButtonController.h"
#include "screens/PopupController.h"
#include "screens/scenes/ModuleScene.h"
#include "screens/scenes/Popup.h"
#include "screens/scenes/SceneKit.h"
#include "tests/screens/DrawnFrame.h"
#include "tests/support/TestWorld.h"

namespace cueplay::screens {
namespace {

using core::AppController;
using core::AppState;
using engine::Vec2;

class ModuleSceneTest : public ::testing::Test {
  protected:
    ModuleSceneTest() {
        auto& w = tw.World();
        // The same size as the renderer in the pop-up test, so a position found in the drawn
        // picture can be used directly as a pointer position.
        w.Screen() = {1280, 720};
        // The first scene, where the home button leads.
        w.Scenes().Register("EntryScene", [](engine::World& world) { world.CreateObject("Entry"); });
        // Both scenes are registered and the module is handed over before the state changes, since
        // that change is what gets the module scene built.
        w.Scenes().Register(MODULE_SCENE, BuildModuleScene);
        loading::ModuleProfile profile;
        profile.DisplayName = "Pump Check";
        AppController::Instance().SetModule(std::make_shared<loading::Module>(
            profile, std::vector<std::unique_ptr<activities::ActivityBase>>{}));
        AppController::Instance().SetAppState(AppState::ModuleScreen);
        tw.Step(3);
    }

    // Paths start below the first root object of the active scene; the result is null if the scene
    // has no root.
    engine::Object* Find(const std::string& path) {
        engine::Object* root = tw.World().ActiveScene()->GetRoot(0);
        return root ? root->Find(path) : nullptr;
    }

    // Corners 0 and 2 lie diagonally opposite, so their average is the middle: (10, 20) and (110,
    // 60) give (60, 40).
    static Vec2 CentreOf(const engine::Object& o) {
        auto corners = ui::Canvas::ScreenCorners(o);
        return (corners[0] + corners[2]) * 0.5f;
    }

    // Presses a point, not an object, so whatever is topmost there gets the click. That lets the
    // tests show that something covered or hidden does not react.
    void Click(Vec2 p) {
        tw.Input().PointerMoved(p);
        tw.Click(p);
        tw.Step();
    }

    // A plain text search in the dumped tree. An object in the module scene with "Entry" in its
    // name would make this true too early.
    bool InEntryScene() const { return tw.DumpTree().find("Entry") != std::string::npos; }

    cueplay::testing::TestWorld tw;
};

TEST_F(ModuleSceneTest, TheHomeButtonLeadsToTheFirstSceneUnlessLockedOrHidden) {
    HomeButtonController* home = HomeButtonController::CurrentHomeButton();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->GetObject(), Find("Screen/TopBar/HomeButton"));
    // Measured while the button has its full size, because hiding it shrinks its scale to zero.
    // The later clicks reuse this point.
    Vec2 at = CentreOf(*home->GetObject());

    AppController::Instance().IncLock();
    Click(at);
    EXPECT_FALSE(InEntryScene()) << "a long operation holds the lock";
    EXPECT_TRUE(tw.Logs().Contains("Trying to go back when locked! lock: 1"));
    AppController::Instance().DecLock();

    home->SetVisibility(false);
    // Hiding and showing are animated; half a second is enough for the scale to reach its final
    // value.
    tw.StepSeconds(0.5);
    EXPECT_EQ(home->GetObject()->Rect().Scale(), (Vec2{0, 0}));
    Click(at);
    EXPECT_FALSE(InEntryScene()) << "a hidden button takes no press";

    home->SetVisibility(true);
    tw.StepSeconds(0.5);
    Click(at);
    // One more frame than Click itself steps, for the scene change to take effect. From here on
    // the old button is gone with its scene, so `home` must not be used again.
    tw.Step();
    EXPECT_TRUE(InEntryScene());
    EXPECT_EQ(AppController::Instance().GetAppState(), AppState::ModuleScreen)
        << "the state is left as it is";
    EXPECT_EQ(HomeButtonController::CurrentHomeButton(), nullptr) << "gone with its scene";

    // The state already is ModuleScreen at this point, yet setting it must still load the scene.
    // Skipping the change when the value is the same would leave the learner in the entry scene.
    AppController::Instance().SetAppState(AppState::ModuleScreen);
    tw.Step(3);
    ASSERT_TRUE(HomeButtonController::CurrentHomeButton());
    EXPECT_EQ(HomeButtonController::CurrentHomeButton()->GetObject(), Find("Screen/TopBar/HomeButton"));
}

// Drawn, so the learner presses the pop-up's button where it shows.
TEST_F(ModuleSceneTest, APopUpHoldsEveryPressUntilItsButtonClosesIt) {
    render::SdlRenderer* renderer = drawn::InMemory(1280, 720);
    ASSERT_TRUE(renderer);
    engine::Object* screen = Find("Screen");
    PopupController* popup =
        BuildPopup(tw.World(), screen, "Notice", "Your result is saved with your record.");
    // A panel built after it: the opened pop-up still comes in front of it.
    engine::Object* later = kit::Fill(tw.World(), "LaterPanel", screen);
    // The clear colour keeps this panel out of the drawn picture, so it cannot hide the pop-up's
    // button from the colour search further down.
    kit::Paint(later, engine::Color::Clear(), true);
    tw.Step();
    EXPECT_FALSE(popup->IsOpen());
    Vec2 back = CentreOf(*Find("Screen/TopBar/BackButton"));

    popup->Open();
    auto frame = drawn::Frame(tw, *renderer);
    drawn::Keep(*frame, "module_scene_popup.png");
    // Asks what lies topmost over the back button. Either the pop-up object itself or one of its
    // parts will do, since both keep the press from the screen below.
    ui::Graphic* hit = ui::EventSystem::Raycast(ui::UISystem::Get(), back);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->GetObject()->IsDescendantOf(popup->GetObject()) ||
                hit->GetObject() == popup->GetObject());
    Click(back);
    EXPECT_FALSE(tw.Logs().Contains("Setting app state: EntryScreen")) << "the veil keeps the press";

    std::optional<render::ColorRegion> ok =
        render::PixelSearch::LargestRegion(*frame, 0x2f6fde, 2);  // the accent of the pop-up's button
    ASSERT_TRUE(ok);
    // The picture was drawn while the pop-up was open, and the press on its veil did not close it,
    // so the button is still where the picture shows it.
    Click(ok->centre);
    EXPECT_FALSE(popup->IsOpen());
    // This panel lies over the back button too, so it is switched off to leave nothing in front of
    // the button once the pop-up has closed.
    later->SetActive(false);
    Click(back);
    EXPECT_TRUE(tw.Logs().Contains("Setting app state: EntryScreen"))
        << "once closed, the screen answers again";
}

}  // namespace
}  // namespace cueplay::screens
