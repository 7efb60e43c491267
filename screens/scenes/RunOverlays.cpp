/*
 * Builds the settings menu and the pause panel over the activity screen and connects them to their
 * controllers. Button presses go through SettingsUI, except that choosing a step also calls the
 * ActivityUI and the captions entry talks to CaptionsUI directly. Both controllers are handed to
 * the ActivityUI and returned to the caller. The screen's captions component must exist before
 * this runs, because it is looked up once, during the build.
 */
#include "screens/scenes/RunOverlays.h"

#include "playback/InteractiveController.h"
#include "playback/shell/ActivityUI.h"
#include "screens/PauseScreenController.h"
#include "screens/SettingsUI.h"
#include "screens/scenes/SceneKit.h"
#include "video/CaptionsUI.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;

RunOverlays BuildRunOverlays(engine::World& w, Object* screen, Object* topBar,
                             playback::ActivityUI* activityUI, playback::InteractiveController* controller) {
    Object* gear = Box(w, "SettingsButton", topBar, {1, 0.5f}, {-6, 0}, {34, 30});
    gear->Rect().SetPivot({1, 0.5f});
    ui::Button* gearButton = FlatButton(w, gear, "\xE2\x9A\x99", 18, palette::TOP_BAR, palette::TOP_BAR_TEXT);
    gearButton->SetAccessibleName("Settings");

    Object* menu = Fill(w, "SettingsMenu", screen);
    Paint(menu, palette::SCRIM, true);
    menu->SetActive(false);
    Object* card = Box(w, "Card", menu, {0.5f, 0.5f}, {0, 0}, {300, 282});
    Panel(card);
    Label(Area(w, "Title", card, {0, 1}, {1, 1}, {20, -48}, {-20, -14}), "Settings", 18, palette::INK,
          H::Center, V::Middle, true);
    // The y is the entry's top edge, measured down from the card's top. Entries are 40 high at
    // steps of 50, which leaves gaps of 10; the last one ends at 210 + 40 = 250 of the card's 282.
    auto entry = [&](const char* name, const char* caption, float y, Shade back, Shade ink) {
        return FlatButton(w, Box(w, name, card, {0.5f, 1}, {0, y}, {252, 40}), caption, 15, back, ink);
    };
    ui::Button* resume = entry("ResumeButton", "Resume", -60, palette::ACCENT, Color::White());
    ui::Button* captionsEntry = entry("CaptionsButton", "Captions: off", -110, palette::OPTION, palette::INK);
    ui::Button* steps = entry("StepsButton", "Choose a step", -160, palette::OPTION, palette::INK);
    ui::Button* leave =
        entry("ReturnToMainButton", "Back to the module screen", -210, palette::OPTION, palette::INCORRECT);
    // The same choice as the controls' CC toggle, for the steps where the controls are hidden.
    if (auto* captions = screen->GetComponentInChildren<video::CaptionsUI>(true)) {
        engine::Handle<video::CaptionsUI> c(captions);
        engine::Handle<ui::Text> label(captionsEntry->GetObject()->GetComponentInChildren<ui::Text>(true));
        // The caption follows the component's event rather than the click, so it also changes when
        // captions are switched from elsewhere. Until the first event it keeps the "off" it was
        // built with.
        captions->OnShownChanged.Subscribe([label](bool on) {
            if (label)
                label->SetText(on ? "Captions: on" : "Captions: off");
        });
        captionsEntry->OnClick.Subscribe([c] {
            if (c)
                c->SetShown(!c->Shown());
        });
    } else {
        // The entries have fixed positions, so hiding this one leaves its gap in the menu and
        // moves nothing else.
        captionsEntry->GetObject()->SetActive(false);
    }

    Object* pausePanel = Fill(w, "PauseScreen", screen);
    Paint(pausePanel, palette::SCRIM, true);
    Label(Fill(w, "Label", pausePanel), "Paused", 28, Color::White(), H::Center, V::Middle, true);
    pausePanel->SetActive(false);

    // The controllers sit on an object beside the menu and the pause panel, not on them, so they
    // stay active while those panels are inactive.
    Object* holder = w.CreateObject("RunOverlays", screen);
    auto* settings = holder->AddComponent<SettingsUI>();
    settings->SetElements({menu, activityUI, controller, {steps->GetObject()}});
    auto* pause = holder->AddComponent<PauseScreenController>();
    pause->SetPauseScreen(pausePanel);
    // The pointer is used without a check, so the caller must pass a live ActivityUI.
    activityUI->SetOverlays(settings, pause);

    engine::Handle<SettingsUI> s(settings);
    engine::Handle<playback::ActivityUI> ui(activityUI);
    gearButton->OnClick.Subscribe([s] {
        if (s)
            s->ToggleSettings();
    });
    resume->OnClick.Subscribe([s] {
        if (s)
            s->CloseSettings();
    });
    // The menu is closed before the step list opens, so its veil does not stay over the list. Each
    // handle is tested on its own, since either object may be gone by the time of the click.
    steps->OnClick.Subscribe([s, ui] {
        if (s)
            s->CloseSettings();
        if (ui)
            ui->OpenActivitySelection();
    });
    leave->OnClick.Subscribe([s] {
        if (s)
            s->ReturnToMain();
    });
    return {settings, pause};
}

}  // namespace cueplay::screens
