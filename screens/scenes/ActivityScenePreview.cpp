/*
 * Fills the built activity screen with a fixed sample question, working through the shell's
 * singletons: titles and icons first, then the video, the side panel with its options, and last
 * the toast. It does nothing if the activity UI or the prefabs do not exist yet.
 */
#include "platform/engine/World.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/scenes/ActivityScene.h"
#include "video/StreamVideoController.h"
#include "widgets/ActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::screens {

void ShowActivityScenePreview(const std::string& videoPath, bool playing) {
    auto* activityUI = playback::ActivityUI::Instance();
    auto* prefabs = playback::UIPrefabs::Instance();
    if (!activityUI || !prefabs)
        return;
    engine::World& w = *engine::World::Current();
    activityUI->InitModule(
        "Centrifugal pump: basic maintenance",
        {"Safety briefing", "Isolate the pump", "Drain the casing", "Inspect the impeller"}, nullptr);
    // The 1 is the place of this title in the list above, counted from zero: "Safety briefing" is
    // 0, "Isolate the pump" is 1.
    activityUI->InitActivity("Isolate the pump", 1);
    activityUI->ShowSpeakerIcon();
    activityUI->ShowReplayButton();
    if (!videoPath.empty() && activityUI->VideoPlayer())
        activityUI->VideoPlayer()->LoadVideo(videoPath, playing, playing);

    prefabs->ShowSidePanel();
    prefabs->TextInstructions->SetText("Which valve do you close first to isolate the pump?");
    std::vector<widgets::TextActivityButton*> options;
    for (const char* text : {"Suction valve", "Discharge valve", "Drain valve"}) {
        engine::Object* clone = w.Clone(prefabs->TextPaCButton.Get(), prefabs->SidePanelLayout.Get());
        auto* button = clone->GetComponent<widgets::TextActivityButton>();
        button->Init(text, false, [](engine::Vec2) {});
        button->Resize(3);
        options.push_back(button);
    }
    // Takes the options as a group, so it runs after the loop, when each label holds its text.
    widgets::TextActivityButton::AutoSizeText(options);
    // Index 1 is "Discharge valve", the answer the toast below speaks of.
    options[1]->ShowHighlight();
    prefabs->ShowSubmitButton([] {});
    prefabs->WaitAndRebuildSidePanelLayout();
    if (auto* toast = playback::FeedbackToastUI::Instance())
        toast->Response("Incorrect. The discharge valve is closed second.\n1 of 3 attempts left.", false,
                        false, true);
}

}  // namespace cueplay::screens
