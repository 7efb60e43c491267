/*
 * Loads the real activity scene into a test world and drives it both by direct calls and by
 * simulated clicks and touches. The fixture registers and loads the scene, lets frames run, and
 * only then takes the ActivityUI and UIPrefabs singletons that the tests work through. A fake
 * controller records what the scene reports back and plays the part of the overlays the shell asks
 * about. Results are read from the object tree by path, from world corners and from the log.
 * Layout and loading take effect over frames, so the Step calls between a change and its check
 * matter.
 */
#include "screens/scenes/ActivityScene.h"

#include <gtest/gtest.h>

#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "playback/shell/ActivityScreenInterfaces.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/MobileUIController.h"
#include "skin/base/UISkin.h"
#include "tests/support/TestWorld.h"
#include "video/IVideoButtonHandler.h"
#include "video/StreamVideoController.h"
#include "video/VideoButtonControl.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::screens {
namespace {

using playback::ActivityUI;
using playback::UIPrefabs;

// Stands in for the interactive controller and the two overlays the shell asks about.
class FakeController : public engine::Component,
                       public playback::IActivitySelectionHandler,
                       public video::IVideoButtonHandler,
                       public playback::ISettingsMenu,
                       public playback::IPauseScreen {
  public:
    // Indices are kept in call order, so comparing the whole vector catches a repeated call as
    // well as a wrong index.
    std::vector<int> played;
    std::vector<int> videoButtons;
    bool settingsOpen = false;
    bool paused = false;
    void PlayActivity(int i) override { played.push_back(i); }
    void PlayVideoButton(int i) override { videoButtons.push_back(i); }
    bool IsSettingsOpen() const override { return settingsOpen; }
    bool PauseScreenActive() const override { return paused; }
};

class ActivitySceneTest : public ::testing::Test {
  protected:
    ActivitySceneTest() {
        // The expected coordinates in the tests below depend on this size: the band under the top
        // bar is 480 high, which leaves 40 of the 520 for the bar.
        tw.World().Screen() = {854, 520};
        // Set before the scene loads, so that a player made while the scene is being built is
        // already the fake one.
        media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
            return o.AddComponent<media::FakeMediaPlayer>();
        };
        tw.World().Scenes().Register(ACTIVITY_SCENE, BuildActivityScene);
        // The load is asynchronous, so frames have to run before the singletons are read; reading
        // them straight after this call could give null.
        tw.World().Scenes().LoadSceneAsync(ACTIVITY_SCENE);
        tw.Step(2);
        ui = ActivityUI::Instance();
        prefabs = UIPrefabs::Instance();
        controller = tw.World().CreateObject("Controller")->AddComponent<FakeController>();
    }

    // Paths are resolved from the first root of the active scene, which is why the ones in these
    // tests begin at its child "Screen".
    engine::Object* Find(const std::string& path) {
        engine::Object* root = tw.World().ActiveScene()->GetRoot(0);
        return root->Find(path);
    }

    // Owns the world and, through it, the objects the pointers below refer to. gtest builds a new
    // fixture for each test, so no scene state carries over from one to the next.
    cueplay::testing::TestWorld tw;
    ActivityUI* ui = nullptr;
    UIPrefabs* prefabs = nullptr;
    FakeController* controller = nullptr;
};

TEST_F(ActivitySceneTest, TheScreenStartsWithItsFurnitureHiddenAndEveryTemplateWired) {
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(prefabs, nullptr);
    ASSERT_NE(playback::FeedbackToastUI::Instance(), nullptr);
    ASSERT_NE(MobileUIController::Instance(), nullptr);
    // IsActiveSelf reads the object's own flag, so these pieces must be switched off themselves
    // and not merely sit under a hidden parent.
    EXPECT_FALSE(Find("Screen/Content/ReplayButton")->IsActiveSelf());
    EXPECT_FALSE(Find("Screen/Content/SpeakerIcon")->IsActiveSelf());
    EXPECT_FALSE(prefabs->SidePanelLayout->IsActiveSelf());
    EXPECT_FALSE(prefabs->SubmitButton()->GetObject()->IsActiveSelf());
    EXPECT_FALSE(prefabs->VideoChoicesBG->IsActiveSelf());
    EXPECT_FALSE(ui->IsActivitySelectionOpen());
    EXPECT_FALSE(ui->LoadingScreen()->IsShown());
    for (auto& mark : prefabs->ISExs)
        EXPECT_FALSE(mark->IsActiveSelf());
    // Templates are judged by the whole hierarchy instead: an inactive parent is enough to keep
    // them off the screen. Code that clones one has to place the copy under a visible parent and
    // activate it.
    for (const auto& t : {prefabs->DaDImageItem, prefabs->OSOptionsPrefab, prefabs->DaDTextItem,
                          prefabs->DaDPlaceholderItem, prefabs->PaCOverlay, prefabs->PaCGrayscaleOverlay,
                          prefabs->TextPaCButton, prefabs->TextPaCButtonLarge, prefabs->TextPaCButtonLeft,
                          prefabs->ImagePaCButton, prefabs->SliderPrefab}) {
        ASSERT_TRUE(t);
        EXPECT_FALSE(t->IsActiveInHierarchy()) << t->Name() << " is a template";
    }
    // Asserted before the loop, because each button's index must equal its place in this list; a
    // click reports that index to the controller.
    ASSERT_EQ(prefabs->VideoButtons.size(), 3u);
    for (size_t i = 0; i < prefabs->VideoButtons.size(); ++i) {
        auto* button = prefabs->VideoButtons[i].Get();
        EXPECT_EQ(button->ButtonIndex(), static_cast<int>(i));
        EXPECT_EQ(button->VideoButton()->TargetGraphic()->GetColor(), engine::Color::White());
        EXPECT_NE(button->VideoButton()->Colors().highlighted, engine::Color::White())
            << "hover takes the design tint";
    }
    EXPECT_TRUE(prefabs->VideoButtonPlayersAreInitialized());
    // The content area and the side panel split the band below the top bar.
    auto corners = Find("Screen/SidePanel")->Rect().WorldCorners();
    // Corners run clockwise from the bottom left, with y growing upwards, so 0 is bottom left and
    // 2 is top right. The panel is 854 - 606 = 248 wide and ends at y 480, just under the top bar.
    EXPECT_EQ(corners[0], (engine::Vec2{606, 0}));
    EXPECT_EQ(corners[2], (engine::Vec2{854, 480}));
}

TEST_F(ActivitySceneTest, TheSelectionListIsRebuiltPerRunAndJumpsToTheChosenActivity) {
    // A module without activities is valid and gives an empty list.
    ui->InitModule("Pump", {}, controller);
    EXPECT_TRUE(ui->ActivityButtons().empty());
    ui->InitModule("Pump", {"Intro", "Valves", "Filter", "Casing"}, controller);
    // This run is shorter than the one before, so an entry left over from the four would push the
    // count above three.
    ui->InitModule("Pump", {"Intro", "Valves", "Filter"}, controller);
    tw.Step();
    engine::Object* content = Find("Screen/ActivitySelection/Entries");
    ASSERT_EQ(content->ChildCount(), 3u) << "no entry of the first run is left";
    // Entry labels count from one while the list counts from zero, so child 2 reads "3. Filter".
    EXPECT_EQ(content->GetChild(2)->Find("Name")->GetComponent<ui::Text>()->GetText(), "3. Filter");
    EXPECT_EQ(Find("Screen/TopBar/ModuleTitle")->GetComponent<ui::Text>()->GetText(), "Pump");

    // The index is zero-based and the total comes from the latest InitModule: index 2 of three
    // names gives "3 of 3".
    ui->InitActivity("Filter", 2);
    EXPECT_EQ(Find("Screen/TopBar/ActivityNumber")->GetComponent<ui::Text>()->GetText(), "3 of 3");
    EXPECT_EQ(Find("Screen/TopBar/ActivityTitle")->GetComponent<ui::Text>()->GetText(), "Filter");
    ui->InitModule("One", {"Only"}, controller);
    ui->InitActivity("Only", 0);
    EXPECT_EQ(Find("Screen/TopBar/ActivityNumber")->GetComponent<ui::Text>()->GetText(), "1 of 1");

    // The top bar's menu button opens the list; choosing an entry plays it and closes the list.
    ui->InitModule("Pump", {"Intro", "Valves", "Filter"}, controller);
    tw.Step();
    // The point lies inside the top bar, which covers y 480 to 520.
    tw.Click({22, 500});
    ASSERT_TRUE(ui->IsActivitySelectionOpen());
    EXPECT_TRUE(ui->IsUIOpen());
    // The container found earlier is still good here, since InitModule replaces its children and
    // not the container itself.
    engine::Object* second = content->GetChild(1);
    auto corners = second->Rect().WorldCorners();
    tw.Click((corners[0] + corners[2]) * 0.5f);
    // The controller receives the zero-based index, 1 for the second entry, and not the number
    // shown in its label.
    EXPECT_EQ(controller->played, (std::vector<int>{1}));
    EXPECT_FALSE(ui->IsActivitySelectionOpen());
}

TEST_F(ActivitySceneTest, SubmitButtonStatesAndSidePanelFitting) {
    int submits = 0;
    prefabs->ShowSidePanel();
    // Long enough to need more height than the 20 checked below, so the fit has a real text height
    // to work with.
    prefabs->TextInstructions->SetText("Which valve do you close first to isolate the pump from the tank?");
    tw.Step();  // an activity builds its question in a frame; that frame's layout pass follows
    // The fit is put off to a later frame and looks at the submit button only then. That is why
    // the button shown on the next line still gets its space, although the call came first.
    prefabs->WaitAndRebuildSidePanelLayout();
    prefabs->ShowSubmitButton([&] { ++submits; });  // after the call, in the same frame
    tw.Step(2);
    auto& rect = prefabs->SidePanelLayout->Rect();
    float h = prefabs->TextInstructions->GetObject()->Rect().ResolvedSize().y;
    // Keeps the next check from passing on a text that was never laid out, where a height of zero
    // would match an offset of zero.
    EXPECT_GT(h, 20.0f);
    // The panel's top edge comes down by the height of the instructions and its bottom edge goes
    // up by the room for the button.
    EXPECT_EQ(rect.OffsetMax(), (engine::Vec2{0, -h}));
    EXPECT_EQ(rect.OffsetMin(), (engine::Vec2{0, UIPrefabs::SUBMIT_BUTTON_SPACE}));

    auto corners = prefabs->SubmitButton()->GetObject()->Rect().WorldCorners();
    engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
    tw.Click(centre);
    EXPECT_EQ(submits, 1);
    // Disabling keeps the button visible but stops the click at the same spot from reaching the
    // action, so the count stays at 1.
    prefabs->DisableSubmitButton();
    EXPECT_TRUE(prefabs->IsSubmitButtonShown());
    tw.Click(centre);
    EXPECT_EQ(submits, 1);
    prefabs->HideSubmitButton();
    // Calls the handler directly, past the click path: once the button is hidden, even that must
    // not run the old action.
    prefabs->OnSubmitButtonDown();
    EXPECT_EQ(submits, 1);
    prefabs->WaitAndRebuildSidePanelLayout();
    tw.Step();
    // With the button hidden, the next fit gives its space back and the panel reaches the bottom
    // again.
    EXPECT_EQ(rect.OffsetMin(), (engine::Vec2{0, 0}));

    prefabs->HideSidePanel();
    EXPECT_EQ(prefabs->TextInstructions->GetText(), "");
    prefabs->TextInstructions->SetText("left over");
    prefabs->HideSidePanel();
    EXPECT_EQ(prefabs->TextInstructions->GetText(), "") << "emptied even when already hidden";
}

TEST_F(ActivitySceneTest, OverlaysAndAnEndingTouchOnTheToastSwallowInput) {
    EXPECT_FALSE(ui->IsUIOpen());
    // One object serves as both overlays. Each flag is cleared before the other is relied on, so
    // either one alone has to make IsUIOpen true.
    ui->SetOverlays(controller, controller);
    controller->settingsOpen = true;
    EXPECT_TRUE(ui->IsUIOpen());
    controller->settingsOpen = false;
    controller->paused = true;
    EXPECT_TRUE(ui->IsUIOpen());
    controller->paused = false;

    playback::FeedbackToastUI::Instance()->Info("Look at the gauge.", false);
    tw.StepSeconds(1);
    engine::Vec2 onToast{303, 460};
    tw.Input().TouchDown(0, onToast);
    tw.Step();
    EXPECT_FALSE(ui->IsUIOpen());
    // A touch held on the toast does not count as open UI; only the frame in which it ends does,
    // and the frame after that is free again. Code that asks in the release frame therefore sees
    // the touch as taken.
    tw.Input().TouchUp(0, onToast);
    tw.Step();
    EXPECT_TRUE(ui->IsUIOpen());
    tw.Step();
    EXPECT_FALSE(ui->IsUIOpen());
}

// Buttons, items and overlays placed by lesson coordinates land where those coordinates lie on
// the picture: both containers start at the band's top-left, at the band's scale.
TEST_F(ActivitySceneTest, WhatTheLessonPlacesLandsOnThePictureAndTheListIsAboveTheToast) {
    // The 60 by 40 texture gives the placed button its size in the corner checks below.
    auto sprite = render::Sprite::Whole(std::make_shared<render::Texture>(60, 40));
    for (engine::Object* parent : {prefabs->ContentParent.Get(), prefabs->OverlayContentParent.Get()}) {
        engine::Object* clone = tw.World().Clone(prefabs->ImagePaCButton.Get(), parent);
        // The template is inactive, and so is its copy until it is switched on.
        clone->SetActive(true);
        auto* button = clone->GetComponent<widgets::ImageActivityButton>();
        button->Init(
            sprite, {100, 50}, false, [](engine::Vec2) {}, false, nullptr, true, true);
        tw.Step();
        auto corners = clone->Rect().WorldCorners();
        // Lesson (100, 50) is the top-left corner: canvas x 100, and 480 - 50 below the top bar.
        EXPECT_EQ(corners[1], (engine::Vec2{100, 430})) << parent->Name();
        // Bottom right corner: 60 wide takes x from 100 to 160, and 40 high takes y from 430 down
        // to 390.
        EXPECT_EQ(corners[3], (engine::Vec2{160, 390})) << parent->Name();
    }
    auto band = prefabs->OverlayContentParent->Rect().WorldCorners();
    EXPECT_EQ(band[0], (engine::Vec2{0, 0}));
    EXPECT_EQ(band[2], (engine::Vec2{854, 480})) << "overlays are sized to the band";

    playback::FeedbackToastUI::Instance()->Info("Look at the gauge.", false);
    ui->OpenActivitySelection();
    tw.StepSeconds(1);
    engine::Vec2 both{120, 450};  // under the list and the toast
    // The raycast gives the topmost graphic, which may be a child of the list, so its path is
    // searched instead of comparing objects.
    ui::Graphic* hit = ui::EventSystem::Raycast(ui::UISystem::Get(), both);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->GetObject()->Path().find("ActivitySelection") != std::string::npos)
        << hit->GetObject()->Path() << " is on top";
}

TEST_F(ActivitySceneTest, VideoChoiceButtonsSelectPlayAndShowTheirVerdict) {
    auto* first = prefabs->VideoButtons[0].Get();
    auto* second = prefabs->VideoButtons[1].Get();
    for (auto& b : prefabs->VideoButtons)
        b->SetInteractiveController(controller);
    prefabs->VideoChoicesBG->SetActive(true);
    // What the video-choice layout does; the layout manager starts with every button hidden.
    first->GetObject()->SetActive(true);
    second->GetObject()->SetActive(true);
    first->ResetButton(true);
    second->ResetButton(true);
    first->LoadVideo("/videos/pump/choice_a_new.mp4", false);
    second->LoadVideo("/videos/pump/choice_b_new.mp4", false);
    EXPECT_TRUE(tw.Logs().Contains("Loading video, autoplay: False"));
    tw.Step();
    EXPECT_TRUE(first->IsVideoLoaded());
    EXPECT_FALSE(first->VideoController()->IsPlaying()) << "paused on its first frame until selected";
    EXPECT_TRUE(first->VideoController()->Loops());

    auto& skin = skin::UISkin::Skin();
    // Selecting starts the clip, paints the frame in the main colour, shows the mark and makes the
    // button not interactable.
    first->SelectButton();
    EXPECT_TRUE(first->VideoController()->IsPlaying());
    EXPECT_EQ(first->VideoButton()->TargetGraphic()->GetColor(), skin.MainColor);
    EXPECT_FALSE(first->VideoButton()->IsInteractable());
    engine::Object* tab = first->GetObject()->Find("SelectedMark");
    EXPECT_TRUE(tab->IsActiveSelf());

    // The argument is the verdict, here a wrong answer. It is given before the deselection so that
    // the test can show that deselecting does not paint over it.
    first->DisableButton(false);
    first->DeselectButton();
    EXPECT_EQ(first->VideoButton()->TargetGraphic()->GetColor(), skin.IncorrectColor) << "the verdict stays";
    engine::Object* cross = first->GetObject()->Find("IncorrectMark");
    EXPECT_TRUE(cross->IsActiveSelf());
    EXPECT_FALSE(tab->IsActiveSelf()) << "judged, the verdict speaks";
    EXPECT_FALSE(first->GetObject()->Find("CorrectMark")->IsActiveSelf());
    EXPECT_FALSE(first->VideoController()->IsPlaying()) << "but the clip still pauses";
    engine::Object* overlay = first->GetObject()->Find("PlayOverlay");
    engine::Object* play = overlay->Find("PlayButton");
    EXPECT_TRUE(overlay->IsActiveSelf());

    // Resetting with false clears the verdict but leaves the button disabled, in contrast to the
    // resets with true above.
    first->ResetButton(false);
    EXPECT_FALSE(cross->IsActiveSelf()) << "a new question has no verdict yet";
    EXPECT_TRUE(overlay->IsActiveSelf()) << "left as it was";
    EXPECT_FALSE(play->IsActiveSelf());
    EXPECT_TRUE(first->IsDisabled());

    auto corners = second->GetObject()->Rect().WorldCorners();
    // Corners 0 and 1 are the ends of the left edge, so this is the middle of that edge moved 8
    // units inwards. The second button is used because the first is still disabled.
    tw.Click((corners[0] + corners[1]) * 0.5f + engine::Vec2{8, 0});  // the frame, beside the play button
    EXPECT_EQ(controller->videoButtons, (std::vector<int>{1}));
    EXPECT_TRUE(tw.Logs().Contains("On click"));
}

}  // namespace
}  // namespace cueplay::screens
