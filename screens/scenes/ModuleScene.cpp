/*
 * Builds a module's start screen: a top bar, a card with the mode buttons, and the hidden score
 * and certificate panels over it. StartScreenController receives the card's buttons, while the
 * score and certificate panels keep their own controllers and are opened by click handlers here. A
 * single back-key handler links the three by closing the topmost layer first. Sibling order
 * decides what covers what, so the sequence in which the parts are created matters.
 */
#include "screens/scenes/ModuleScene.h"

#include "core/AppController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "screens/CertificateScreenController.h"
#include "screens/HomeButtonController.h"
#include "screens/ScoreScreenController.h"
#include "screens/StartScreenController.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/ModulePanels.h"
#include "screens/scenes/SceneKit.h"
#include "skin/ModuleSceneSkin.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

constexpr float MODE_W = 300;
constexpr float MODE_H = 50;

// Makes a wide button with an explanatory line under it. The hint is a child of the button's
// object, so hiding the button hides its hint too.
ui::Button* ModeButton(engine::World& w, Object* column, const std::string& name, const std::string& caption,
                       const std::string& hint, Shade back) {
    // The position is left at zero because the column's layout group places the button; its size
    // is kept, as that group does not control child sizes.
    Object* o = Box(w, name, column, {0.5f, 1}, {0, 0}, {MODE_W, MODE_H});
    ui::Button* button = FlatButton(w, o, caption, 18, back, Color::White());
    // Hangs below the button's lower edge, outside its box. The column's spacing of 24 is what
    // keeps it clear of the next button.
    Label(Box(w, "Hint", o, {0.5f, 0}, {0, -13}, {MODE_W, 16}), hint, 11, palette::INK_MUTED, H::Center,
          V::Middle);
    return button;
}

// Children keep their own sizes and are centred; a hidden one leaves no gap.
template <class Group>
Object* Row(engine::World& w, const std::string& name, Object* parent, Vec2 anchorMin, Vec2 anchorMax,
            Vec2 offsetMin, Vec2 offsetMax, float spacing) {
    Object* o = Area(w, name, parent, anchorMin, anchorMax, offsetMin, offsetMax);
    auto* group = o->AddComponent<Group>();
    group->SetSpacing(spacing);
    group->SetChildAlignment(ui::Alignment::MiddleCenter);
    group->SetChildControlSize(false, false);
    group->SetChildForceExpand(false, false);
    return o;
}

// At the bar's right end: back to the application's first scene. Hidden, it shrinks away to
// nothing, so it takes no press either.
HomeButtonController* BuildHomeButton(engine::World& w, Object* bar) {
    // The offset -8 is repeated in both animator states below, so moving the button means changing
    // all three places.
    Object* o = Box(w, "HomeButton", bar, {1, 0.5f}, {-8, 0}, {84, 30});
    ui::Image* back = Paint(o, palette::TOP_BAR, true);
    Label(Fill(w, "Caption", o), "\xE2\x8C\x82 Home", 14, palette::TOP_BAR_TEXT, H::Center, V::Middle, true);
    auto* animator = o->AddComponent<ui::Animator>();
    // The first flag leaves the position alone, the second animates the scale. The hidden state
    // has scale 0 and the visible one scale 1, both at the same position.
    animator->SetAnimated(false, true);
    animator->SetStates({{-8, 0}, {0, 0}}, {{-8, 0}, {1, 1}});
    animator->SetDuration(0.2f);
    // Starts in the visible state.
    animator->SetBool("isVisible", true);
    // The controller takes the graphic and the tints itself, so no separate ui::Button is added to
    // this object.
    auto* home = o->AddComponent<HomeButtonController>();
    home->SetTargetGraphic(back);
    home->SetColors(TopBarButtonTints());
    return home;
}

}  // namespace

void BuildModuleScene(engine::World& w) {
    Object* root = w.CreateObject(MODULE_SCENE);
    root->AddComponent<ui::Canvas>();
    Object* screen = Fill(w, "Screen", root);
    screen->SetActive(false);
    ui::Image* backdrop = Paint(Fill(w, "Backdrop", screen), palette::BACKDROP);

    Object* bar = Area(w, "TopBar", screen, {0, 1}, {1, 1}, {0, -CoordsUtils::TOP_BAR_HEIGHT}, {0, 0});
    Paint(bar, palette::TOP_BAR, true);
    Object* back = Box(w, "BackButton", bar, {0, 0.5f}, {8, 0}, {84, 30});
    ui::Button* backButton =
        FlatButton(w, back, "\xE2\x80\xB9 Back", 14, palette::TOP_BAR, palette::TOP_BAR_TEXT);
    BuildHomeButton(w, bar);
    // The skin's main logo in the middle of the bar, shown only when the skin has one.
    ui::Image* logo = Paint(Box(w, "MainLogo", bar, {0.5f, 0.5f}, {0, 0}, {160, 30}), Color::White());
    logo->SetPreserveAspect(true);
    // The right inset of 104 keeps the text clear of the home button, which takes 84 units plus
    // its margin of 8.
    Label(Area(w, "Product", bar, {0, 0}, {1, 1}, {100, 0}, {-104, 0}), "cueplay", 14, palette::TOP_BAR_MUTED,
          H::Right, V::Middle, true);

    // Moved down by half the bar's height to sit centred in the space below the bar.
    Object* card = Box(w, "Card", screen, {0.5f, 0.5f}, {0, -CoordsUtils::TOP_BAR_HEIGHT / 2.0f}, {420, 420});
    Panel(card);
    Label(Area(w, "Kicker", card, {0, 1}, {1, 1}, {24, -44}, {-24, -20}), "TRAINING MODULE", 12,
          palette::ACCENT, H::Center, V::Middle, true);
    ui::Text* moduleName = Label(Area(w, "ModuleName", card, {0, 1}, {1, 1}, {24, -104}, {-24, -46}), "", 22,
                                 palette::INK, H::Center, V::Middle, true);
    // The offsets leave 420 - 80 - 112 = 228 units of the card. Three buttons of 50 with two gaps
    // of 24 need 198, and when one is hidden the rest are centred again.
    Object* modes = Row<ui::VerticalLayoutGroup>(w, "Modes", card, {0, 0}, {1, 1}, {0, 80}, {0, -112}, 24);
    ui::Button* training = ModeButton(w, modes, "TrainingButton", "Training",
                                      "Practise with feedback and several tries", palette::ACCENT);
    ui::Button* testing =
        ModeButton(w, modes, "TestingButton", "Testing", "One try per question, scored", palette::CORRECT);
    ui::Button* instructions = ModeButton(w, modes, "InstructionsButton", "Instructions",
                                          "How the player works", palette::INK_MUTED);
    // Two buttons of 140 and a gap of 12 take 292 of the card's 420 units; a single visible one
    // moves to the middle.
    Object* extras = Row<ui::HorizontalLayoutGroup>(w, "Extras", card, {0, 0}, {1, 0}, {0, 16}, {0, 64}, 12);
    ui::Button* achievementsButton =
        FlatButton(w, Box(w, "AchievementsButton", extras, {0.5f, 0.5f}, {0, 0}, {140, 36}), "Achievements",
                   13, palette::OPTION, palette::INK);
    ui::Button* certificateButton =
        FlatButton(w, Box(w, "CertificateButton", extras, {0.5f, 0.5f}, {0, 0}, {140, 36}), "Certificate", 13,
                   palette::OPTION, palette::INK);

    // Created before the two panels, so they cover it when they are shown.
    ConnectionScreenController* loading = BuildLoadingScreen(w, screen);
    // Nothing can be pressed until the start screen knows the module: it enables what applies.
    for (ui::Button* b : {training, testing, instructions, achievementsButton, certificateButton})
        b->SetInteractable(false);
    // Over the start screen: the score panel, and above everything the certificate screen.
    CertificateScreenController* certificates = BuildCertificatePanel(w, screen);
    // The score panel needs the certificate controller, so the certificate panel has to be built
    // first. That would leave it underneath, which is why it is raised to the last sibling
    // afterwards.
    ScoreScreenController* score = BuildScorePanel(w, screen, certificates);
    certificates->GetObject()->SetAsLastSibling();

    auto* skinner = screen->AddComponent<skin::ModuleSceneSkin>();
    // Gives null when the button's target graphic is not an Image, so that slot is then left null.
    auto face = [](ui::Button* b) { return dynamic_cast<ui::Image*>(b->TargetGraphic()); };
    // Finds a panel's image by object name and gives null if there is none. It can only work after
    // both panels have been built, and the names must match those used in their builders.
    auto image = [screen](std::string_view name) {
        Object* o = screen->FindInChildren(name);
        return o ? o->GetComponent<ui::Image>() : nullptr;
    };
    skin::ModuleSceneSkin::Slots slots;
    slots.instructionButton = face(instructions);
    slots.trainingButton = face(training);
    slots.testingButton = face(testing);
    slots.achievementsButton = face(achievementsButton);
    slots.certificateButton = face(certificateButton);
    // The slot names differ from what they hold: this one takes the logo in the bar, and the next
    // takes the full-screen backdrop.
    slots.mainBG = logo;
    slots.modeSelectBGImage = backdrop;
    slots.scoreBGImage = image("ScoreScreen");
    slots.breakdownBGImage = image("BreakdownScreen");
    slots.certificateBGImage = image("CertificateScreen");
    skinner->SetSlots(slots);

    auto* controller = screen->AddComponent<StartScreenController>();
    controller->SetElements(
        {instructions, training, testing, achievementsButton, certificateButton, loading, moduleName});
    engine::Handle<StartScreenController> handle(controller);
    // The on-screen button goes straight to the start screen's Back and does not pass through the
    // back-key handler below.
    backButton->OnClick.Subscribe([handle] {
        if (handle)
            handle->Back();
    });
    engine::Handle<ScoreScreenController> scoreHandle(score);
    engine::Handle<CertificateScreenController> certHandle(certificates);
    // The application state is changed first, so it is already Achievments when the score screen
    // is shown.
    achievementsButton->OnClick.Subscribe([scoreHandle] {
        core::AppController::Instance().SetAppState(core::AppState::Achievments);
        if (scoreHandle)
            scoreHandle->ShowScoreScreen();
    });
    certificateButton->OnClick.Subscribe([certHandle] {
        if (certHandle)
            certHandle->ShowCertificateScreen();
    });
    // The back key closes what is on top first: the pop-up, the certificate screen, the breakdown,
    // the score panel; only then does the start screen go back.
    controller->SetBackKeyHandler([scoreHandle, certHandle] {
        // A dead handle and a score screen without a pop-up both give null here, and the checks
        // move on to the next layer.
        if (PopupController* popup = scoreHandle ? scoreHandle->OpenPopup() : nullptr) {
            popup->Close();
            return true;
        }
        if (certHandle && certHandle->IsVisible()) {
            // While the certificate screen is busy or the application is locked, the key has no
            // effect. It still counts as handled, otherwise the start screen underneath would go
            // back.
            if (!certHandle->IsBusy() && !core::AppController::Instance().IsLocked())
                certHandle->HideCertificateScreen();
            return true;
        }
        if (scoreHandle && scoreHandle->IsBreakdownShown()) {
            scoreHandle->HideBreakdown();
            return true;
        }
        if (scoreHandle && scoreHandle->IsShown()) {
            // The score panel is left by changing the application state rather than by a direct
            // call to hide it, mirroring the state change that opens it.
            core::AppController::Instance().SetAppState(core::AppState::ModuleScreen);
            return true;
        }
        // False means nothing was open on top, which leaves the key to the start screen.
        return false;
    });
    // Comes after the handlers and elements are set, so the controllers wake up fully connected.
    screen->SetActive(true);
}

}  // namespace cueplay::screens
