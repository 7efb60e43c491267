/*
 * Checks placing, clicking, dragging and painting of activity buttons by feeding touches into a
 * test world and reading back positions, callbacks and colours. Input set between frames takes
 * effect at the next tw.Step(), so a press and its release are put in separate steps. The grab is
 * shared state: GrabbedButton() is static, and while it is set the other buttons are locked out,
 * so a test that goes on to another touch first lifts the fingers. The text and image variants add
 * colours taken from the shared UISkin.
 */
#include "widgets/ActivityButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "screens/MobileUIController.h"
#include "skin/base/UISkin.h"
#include "tests/support/TestWorld.h"
#include "widgets/ActivityScreenHooks.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::widgets {
namespace {

using engine::Vec2;

// An overlay switch standing in for the activity screen.
class FakeScreen : public engine::Component, public IActivityScreen {
  public:
    bool open = false;
    bool IsUIOpen() const override { return open; }

  protected:
    // Registers as soon as the component is created, and the fixture adds it before making a
    // button, so the buttons can find the overlay state through the hook.
    void OnCreated() override { RegisterHook<IActivityScreen>(this); }
};

// A screen of exactly 854 x 520 pixels, so screen, canvas and UI coordinates coincide, and a
// content panel filling the band below the top bar.
class ActivityButtonTest : public ::testing::Test {
  protected:
    ActivityButtonTest() {
        tw.World().Screen() = {854, 520};
        engine::Object* root = tw.World().CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        screen = root->AddComponent<FakeScreen>();
        tw.World().CreateObject("MobileUI", root)->AddComponent<screens::MobileUIController>();
        panel = tw.World().CreateObject("Content", root);
        // Starts at the bottom-left corner and is 480 high on a 520 screen, which leaves 40 pixels
        // for the top bar and makes a position inside the panel equal to its UI position.
        panel->Rect().Place({0, 0}, {0, 0}, {854, 480});
    }

    // Anchors the button to the panel's bottom-left corner, so the anchored position is its centre
    // in UI coordinates. The button is not initialised: the caller still has to call Init(), which
    // also decides whether it can be dragged.
    ActivityButton* MakeButton(const std::string& name, Vec2 uiPos, Vec2 size = {60, 40}) {
        engine::Object* o = tw.World().CreateObject(name, panel);
        o->Rect().SetAnchors({0, 0}, {0, 0});
        o->Rect().SetSizeDelta(size);
        o->Rect().SetAnchoredPosition(uiPos);
        o->AddComponent<ui::Image>();
        return o->AddComponent<ActivityButton>();
    }

    cueplay::testing::TestWorld tw;
    FakeScreen* screen = nullptr;
    engine::Object* panel = nullptr;
};

TEST_F(ActivityButtonTest, PlacementByCornerCentreAndUiPosition) {
    ActivityButton* button = MakeButton("B", {0, 0});
    // Takes the top-left corner with y pointing down. For a 60 x 40 button the centre is at x =
    // 100 + 30 = 130 and y = 480 - 50 - 20 = 410.
    button->SetPosition({100, 50});
    EXPECT_EQ(button->GetObject()->Rect().AnchoredPosition(), (Vec2{130, 410}));
    // Takes the centre itself, so only the y axis is turned round: 480 - 50 = 430.
    button->SetPositionCenter({100, 50});
    EXPECT_EQ(button->GetObject()->Rect().AnchoredPosition(), (Vec2{100, 430}));
    button->Init(false, [](Vec2) {});
    button->SetUIPos({5, 6});
    // Goes back to where the button stood when Init() ran; the SetUIPos() in between has not
    // changed that home.
    button->ResetButton();
    EXPECT_EQ(button->GetObject()->Rect().AnchoredPosition(), (Vec2{100, 430}));
}

TEST_F(ActivityButtonTest, ClicksReachOnlyEnabledNonDraggableButtonsWithNoOverlayOpen) {
    ActivityButton* button = MakeButton("B", {200, 200});
    std::vector<Vec2> clicks;
    button->Init(false, [&](Vec2 p) { clicks.push_back(p); });
    tw.Step();

    tw.Input().TouchDown(0, {200, 200});
    tw.Step();
    tw.Input().TouchUp(0, {200, 200});
    tw.Step();
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (Vec2{200, 200}));

    // From here to the two-finger touch, the attempts hit the button but must leave the count at
    // 1. The overlay is closed again before Disable(), so each block is tested on its own.
    screen->open = true;
    tw.Click({200, 200});
    screen->open = false;
    button->Disable();
    tw.Click({200, 200});
    button->Enable();
    // Two fingers down at once is not a click.
    tw.Input().TouchDown(0, {200, 200});
    // The second finger lands where no button is, yet its presence alone keeps the first from
    // clicking.
    tw.Input().TouchDown(1, {600, 100});
    tw.Step();
    tw.Input().TouchUp(0, {200, 200});
    tw.Input().TouchUp(1, {600, 100});
    tw.Step();
    EXPECT_EQ(clicks.size(), 1u);

    // On a device without touch the mouse is the finger.
    tw.Click({200, 200});
    EXPECT_EQ(clicks.size(), 2u);

    ActivityButton* draggable = MakeButton("D", {500, 300});
    int dragClicks = 0;
    // For a draggable button this callback is the drop handler. It runs on release even though the
    // finger never moved.
    draggable->Init(true, [&](Vec2) { ++dragClicks; });
    tw.Step();
    tw.Input().TouchDown(0, {500, 300});
    tw.Step();
    EXPECT_EQ(dragClicks, 0) << "a draggable button is never clicked";
    tw.Input().TouchUp(0, {500, 300});
    tw.Step();
    EXPECT_EQ(dragClicks, 1) << "lifting the finger drops it";
}

TEST_F(ActivityButtonTest, DragKeepsTheGrabOffsetAndDropsAtTheFinalPosition) {
    ActivityButton* button = MakeButton("Item", {300, 200}, {80, 60});
    std::vector<std::string> calls;
    Vec2 dropped;
    Vec2 startedAt;
    button->Init(
        true,
        [&](Vec2 p) {
            dropped = p;
            calls.push_back("drop");
        },
        [&](Vec2 p) {
            startedAt = p;
            calls.push_back("start");
        });
    tw.Step();

    tw.Input().TouchDown(3, {310, 195});  // grabbed 10 right of and 5 below its centre
    tw.Step();
    EXPECT_TRUE(button->IsBeingDragged());
    EXPECT_EQ(ActivityButton::GrabbedButton(), button);
    // The start callback gets the button's centre, not the point that was touched.
    EXPECT_EQ(startedAt, (Vec2{300, 200}));

    tw.Input().TouchMoved(3, {410, 95});
    tw.Step();
    // The finger moved by (100, -100) and the centre moves by the same amount, from (300, 200) to
    // (400, 100); without the kept offset the button would jump to (410, 95).
    EXPECT_EQ(button->GetObject()->Rect().AnchoredPosition(), (Vec2{400, 100}));

    tw.Input().TouchUp(3, {410, 95});
    tw.Step();
    EXPECT_FALSE(button->IsBeingDragged());
    EXPECT_EQ(ActivityButton::GrabbedButton(), nullptr);
    EXPECT_EQ(dropped, (Vec2{400, 100}));
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "drop"}));
}

TEST_F(ActivityButtonTest, TheTopmostOfOverlappingButtonsIsGrabbedAndLocksOutTheOthers) {
    ActivityButton* below = MakeButton("Below", {300, 200});
    ActivityButton* above = MakeButton("Above", {310, 200});
    ActivityButton* other = MakeButton("Other", {600, 100});
    for (ActivityButton* b : {below, above, other})
        b->Init(true, [](Vec2) {});
    // Registered in the order below, above: the later sibling is drawn on top and wins.
    tw.Step();
    // The two buttons are 60 wide, spanning x 270 to 330 and 280 to 340, so 305 lies inside both.
    tw.Input().TouchDown(0, {305, 200});
    tw.Step();
    EXPECT_TRUE(above->IsBeingDragged());
    EXPECT_FALSE(below->IsBeingDragged());

    // While one is grabbed, a second finger's touch on another button starts nothing (and the
    // first touch stays the one examined).
    tw.Input().TouchDown(1, {600, 100});
    tw.Step();
    EXPECT_FALSE(other->IsBeingDragged());
    tw.Input().TouchUp(0, {305, 200});
    tw.Input().TouchUp(1, {600, 100});
    tw.Step();

    // Reordering the siblings changes who is on top.
    above->GetObject()->SetAsFirstSibling();
    // The same point as before, and the registration order has not changed, so only the sibling
    // order can explain the new winner.
    tw.Input().TouchDown(0, {305, 200});
    tw.Step();
    EXPECT_TRUE(below->IsBeingDragged());
    EXPECT_FALSE(above->IsBeingDragged());
}

TEST_F(ActivityButtonTest, OnATieTheFirstRegisteredWinsAndDisabledOrCoveredButtonsStayPut) {
    // Two first children of two panels: the same sibling index.
    engine::Object* otherPanel = tw.World().CreateObject("OtherContent", panel->Parent());
    // Covers the same area as the first panel, so equal positions inside the two panels are the
    // same place on the screen.
    otherPanel->Rect().Place({0, 0}, {0, 0}, {854, 480});
    ActivityButton* first = MakeButton("First", {300, 200});
    engine::Object* o = tw.World().CreateObject("Second", otherPanel);
    o->Rect().SetAnchors({0, 0}, {0, 0});
    o->Rect().SetSizeDelta({60, 40});
    o->Rect().SetAnchoredPosition({300, 200});
    o->AddComponent<ui::Image>();
    ActivityButton* second = o->AddComponent<ActivityButton>();
    first->Init(true, [](Vec2) {});
    second->Init(true, [](Vec2) {});
    tw.Step();
    tw.Input().TouchDown(0, {300, 200});
    tw.Step();
    EXPECT_TRUE(first->IsBeingDragged());
    EXPECT_FALSE(second->IsBeingDragged());
    tw.Input().TouchUp(0, {300, 200});
    tw.Step();

    first->Disable();
    second->Disable();
    tw.Input().TouchDown(0, {300, 200});
    tw.Step();
    EXPECT_EQ(ActivityButton::GrabbedButton(), nullptr) << "disabled buttons are not dragged";
    tw.Input().TouchUp(0, {300, 200});
    tw.Step();

    // The first button is enabled again so that the open overlay is the only thing left that can
    // stop its grab.
    first->Enable();
    screen->open = true;
    tw.Input().TouchDown(0, {300, 200});
    tw.Step();
    EXPECT_EQ(ActivityButton::GrabbedButton(), nullptr) << "an open overlay swallows the touch";
}

TEST_F(ActivityButtonTest, TextButtonsSizeByOptionCountAndPaintTheirStates) {
    engine::Object* o = tw.World().CreateObject("Text", panel);
    auto* bg = o->AddComponent<ui::Image>();
    bg->SetColor(engine::Color::Rgba8(250, 250, 250));
    o->AddComponent<ui::LayoutElement>();
    auto* label = tw.World().CreateObject("Label", o)->AddComponent<ui::Text>();
    auto* button = o->AddComponent<TextActivityButton>();
    button->SetElements(label, nullptr, bg);
    button->Init("  Close the valve \n", false, [](Vec2) {});
    EXPECT_EQ(label->GetText(), "Close the valve");

    auto* element = o->GetComponent<ui::LayoutElement>();
    // 3 options give a height of 200, 4 and 6 both give 120 and 7 gives 80, so the changes lie
    // between 3 and 4 and between 6 and 7.
    for (auto [options, height] : {std::pair{3, 200}, {4, 120}, {6, 120}, {7, 80}}) {
        button->Resize(options);
        EXPECT_EQ(element->preferredHeight, height) << options << " options";
    }

    auto& skin = skin::UISkin::Skin();
    tw.Step();
    button->OnPointerEnter(ui::PointerEventData{});
    EXPECT_EQ(bg->GetColor(), skin.ButtonHover);
    button->ShowHighlight();
    // The highlight outlasts the pointer: leaving a highlighted button gives the selected colour,
    // not the resting one.
    button->OnPointerExit(ui::PointerEventData{});
    EXPECT_EQ(bg->GetColor(), skin.ButtonSelected);
    button->HideHighlight();
    button->OnPointerEnter(ui::PointerEventData{});
    button->Disable();  // runs the pointer-exit look first
    EXPECT_EQ(bg->GetColor(), engine::Color::Rgba8(250, 250, 250));
    button->OnPointerEnter(ui::PointerEventData{});
    EXPECT_EQ(bg->GetColor(), engine::Color::Rgba8(250, 250, 250)) << "a disabled button ignores hover";
    button->ShowAnswer(false);
    EXPECT_EQ(bg->GetColor(), skin.IncorrectColor);
    EXPECT_EQ(label->GetColor(), *skin.AnswerLabelColor) << "not the background's colour: still readable";
    // A skin may ask for the label in the answer colour as well.
    skin.AnswerLabelColor.reset();
    // With no label colour set, the label falls back to the answer colour, here the one for a
    // correct answer.
    button->ShowAnswer(true);
    EXPECT_EQ(label->GetColor(), skin.CorrectColor);
}

// The label's colour through a text option's life. Only Enable() gives the enabled look; showing or
// hiding the option's panel (which the engine reports as the component being enabled or disabled)
// changes nothing, so an answer on display stays on display.
TEST_F(ActivityButtonTest, TextButtonsChangeTheirLabelOnlyWhenTheActivitySaysSo) {
    const engine::Color templateInk = engine::Color::Rgba8(10, 20, 30);
    auto& skin = skin::UISkin::Skin();
    // If the two colours were equal, the steps could not tell whether Enable() had changed the
    // label.
    ASSERT_NE(templateInk, skin.MainColor);
    // An answer's label is drawn readable on the answer's background (or in its colour).
    const engine::Color answerInk = skin.AnswerLabelColor.value_or(skin.CorrectColor);
    // Options are cloned from an inactive template into their panel, as the activities make them.
    engine::Object* option = tw.World().CreateObject("TextOption", panel);
    option->SetActive(false);
    auto* label = tw.World().CreateObject("Label", option)->AddComponent<ui::Text>();
    label->SetColor(templateInk);
    option->AddComponent<TextActivityButton>()->SetElements(label, nullptr,
                                                            option->AddComponent<ui::Image>());
    engine::Object* sidePanel = tw.World().CreateObject("SidePanel", panel);
    engine::Object* o = tw.World().Clone(option, sidePanel);
    o->SetActive(true);
    auto* button = o->GetComponent<TextActivityButton>();
    auto* bg = o->GetComponent<ui::Image>();
    // Points at the clone's label from here on; the template's own label plays no further part.
    label = o->GetComponentInChildren<ui::Text>();
    button->Init("Open the valve", false, [](Vec2) {});
    auto hideAndShowThePanel = [&] {
        // A step follows each switch so the engine gets to report the change before the label is
        // looked at.
        sidePanel->SetActive(false);
        tw.Step();
        sidePanel->SetActive(true);
        tw.Step();
    };

    // One stage in the option's life: what is done and the label colour expected right after. The
    // stages build on one another, so their order matters.
    struct Step {
        const char* what;
        std::function<void()> act;
        engine::Color label;
    };
    const std::vector<Step> steps = {
        {"created and shown", [&] { tw.Step(); }, templateInk},
        {"disabled while a gate is open", [&] { button->Disable(); }, templateInk},
        {"its panel hidden and shown again", hideAndShowThePanel, templateInk},
        {"enabled once the gate is passed", [&] { button->Enable(); }, skin.MainColor},
        {"answered: disabled, then its answer shown",
         [&] {
             // Disable() comes first, so the answer colours are painted onto a button that is
             // already disabled and must survive there.
             button->Disable();
             button->ShowAnswer(true);
         },
         answerInk},
        {"its panel hidden and shown with the answer on it", hideAndShowThePanel, answerInk},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(label->GetColor(), step.label) << step.what;
    }
    EXPECT_EQ(bg->GetColor(), skin.CorrectColor) << "the background shows the answer too";
}

TEST_F(ActivityButtonTest, ImageButtonOfTheSevenArgumentFormRestoresATransparentColour) {
    engine::Object* o = tw.World().CreateObject("Image", panel);
    auto* image = o->AddComponent<ui::Image>();
    auto* highlight = tw.World().CreateObject("Highlight", o)->AddComponent<ui::Image>();
    auto* button = o->AddComponent<ImageActivityButton>();
    button->SetElements(image, highlight);
    auto sprite = render::Sprite::Whole(std::make_shared<render::Texture>(32, 24));
    int hovers = 0;
    button->Init(
        sprite, false, [](Vec2) {}, nullptr, [&] { ++hovers; }, nullptr, 90);
    // The size given wins over the picture's 32 x 24 and makes the button square.
    EXPECT_EQ(o->Rect().SizeDelta(), (Vec2{90, 90}));
    button->SetUIPos({400, 300});  // away from the resting mouse pointer
    tw.Step();
    button->OnPointerEnter(ui::PointerEventData{});
    EXPECT_EQ(hovers, 1);
    EXPECT_EQ(image->GetColor(), skin::UISkin::Skin().ButtonHover);
    button->OnPointerExit(ui::PointerEventData{});
    // The resting colour of this form is fully transparent, so hover must not leave a visible tint
    // behind.
    EXPECT_EQ(image->GetColor(), engine::Color::Clear());

    // Placed by its top-left corner in UI coordinates, sized to its picture.
    button->Init(
        sprite, {100, 300}, false, [](Vec2) {}, false, nullptr, false, false);
    // The centre lies half the 32 x 24 picture right of and below the corner: 100 + 16 = 116 and
    // 300 - 12 = 288.
    EXPECT_EQ(o->Rect().AnchoredPosition(), (Vec2{116, 288}));
}

TEST_F(ActivityButtonTest, AnImageOptionShowsItsAnswerInItsFrame) {
    engine::Object* o = tw.World().CreateObject("Option", panel);
    auto* image = o->AddComponent<ui::Image>();
    engine::Object* frame = tw.World().CreateObject("Highlight", o);
    auto* highlight = frame->AddComponent<ui::Image>();
    frame->SetActive(false);  // as the option template has it: no frame until selected
    auto* button = o->AddComponent<ImageActivityButton>();
    button->SetElements(image, highlight);
    button->Init(render::Sprite::Whole(std::make_shared<render::Texture>(32, 24)), [](Vec2) {});
    button->Disable();
    button->ShowAnswer(true);
    EXPECT_TRUE(frame->IsActiveInHierarchy());
    EXPECT_EQ(highlight->GetColor(), skin::UISkin::Skin().CorrectColor);
    // A second verdict repaints the same frame without a reset in between.
    button->ShowAnswer(false);
    EXPECT_EQ(highlight->GetColor(), skin::UISkin::Skin().IncorrectColor);
}

}  // namespace
}  // namespace cueplay::widgets
