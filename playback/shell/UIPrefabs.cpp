/*
 * Runs the side panel and the submit button that activities share. OnCreated reads the handles
 * wired in beforehand, connects the button and puts everything in its hidden starting state. An
 * activity then shows the panel, passes its submit action to ShowSubmitButton, and asks for a
 * layout rebuild once its content is in place. A press comes back through OnSubmitButtonDown,
 * which runs the action stored at that moment.
 */
#include "playback/shell/UIPrefabs.h"

#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"
#include "video/VideoButtonControl.h"

namespace cueplay::playback {

void UIPrefabs::SetSubmitButton(ui::Button* button) {
    _submitButton = button;
}

void UIPrefabs::OnCreated() {
    if (!ClaimInstance())
        return;
    if (TextInstructions)
        _textInstructionsRect = TextInstructions->GetObject();
    if (SidePanelLayout && SidePanelLayout->Parent())
        _sidePanelBG = SidePanelLayout->Parent()->GetComponent<ui::Image>();
    // The click is connected here and not in SetSubmitButton, so the button has to be set before
    // creation for its presses to arrive.
    if (_submitButton)
        _submitButton->OnClick.Subscribe([self = engine::Handle<UIPrefabs>(this)] {
            if (self)
                self->OnSubmitButtonDown();
        });
    HideSidePanel();
    HideSubmitButton();
    if (VideoChoicesBG)
        VideoChoicesBG->SetActive(false);
    for (auto& marker : ISExs) {
        if (marker)
            marker->SetActive(false);
    }
    for (size_t i = 0; i < VideoButtons.size(); ++i) {
        // Each button learns its position in the list; an empty slot is skipped but still uses up
        // its number.
        if (VideoButtons[i])
            VideoButtons[i]->Init(static_cast<int>(i));
    }
}

void UIPrefabs::ShowSidePanel() {
    if (_sidePanelBG)
        _sidePanelBG->SetEnabled(true);
    if (SidePanelLayout)
        SidePanelLayout->SetActive(true);
}

void UIPrefabs::HideSidePanel() {
    if (_sidePanelBG)
        _sidePanelBG->SetEnabled(false);
    if (SidePanelLayout)
        SidePanelLayout->SetActive(false);
    // Clearing the label keeps old instructions from reappearing when the panel is next shown.
    if (TextInstructions)
        TextInstructions->SetText("");
}

void UIPrefabs::ShowSubmitButton(std::function<void()> onSubmit) {
    _onSubmit = std::move(onSubmit);
    if (_submitButton) {
        // An earlier DisableSubmitButton may have left the button unpressable, so showing it also
        // enables it.
        _submitButton->SetInteractable(true);
        _submitButton->GetObject()->SetActive(true);
    }
}

void UIPrefabs::DisableSubmitButton() {
    if (_submitButton)
        _submitButton->SetInteractable(false);
}

void UIPrefabs::HideSubmitButton() {
    _onSubmit = nullptr;
    if (_submitButton)
        _submitButton->GetObject()->SetActive(false);
}

bool UIPrefabs::IsSubmitButtonShown() const {
    return _submitButton && _submitButton->GetObject()->IsActiveSelf();
}

void UIPrefabs::OnSubmitButtonDown() {
    // The action may hide the button, which clears the stored action while it runs.
    auto action = _onSubmit;
    if (action)
        action();
}

void UIPrefabs::WaitAndRebuildSidePanelLayout() {
    StartRoutine(WaitAndRebuildLayout(SidePanelLayout));
}

engine::Routine UIPrefabs::WaitAndRebuildLayout(engine::Handle<engine::Object> rect) {
    // The wait gives the instruction label a frame to take its new size, and the target may be
    // destroyed meanwhile, hence the check after it.
    co_await engine::NextFrame{};
    if (!rect)
        co_return;
    float h = _textInstructionsRect ? _textInstructionsRect->Rect().ResolvedSize().y : 0.0f;
    // The column is fitted between the instructions and the submit button: with a label 40 high
    // and the button shown, the offsets are -40 at the top and 72 at the bottom.
    rect->Rect().SetOffsetMax({0, -h});
    rect->Rect().SetOffsetMin({0, IsSubmitButtonShown() ? SUBMIT_BUTTON_SPACE : 0.0f});
    ui::LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

void UIPrefabs::RebuildSidePanelLayout() {
    if (SidePanelLayout)
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*SidePanelLayout);
}

void UIPrefabs::RebuildContentPanelLayout() {
    if (TextOptionsFlowLayout)
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*TextOptionsFlowLayout);
}

bool UIPrefabs::VideoButtonPlayersAreInitialized() const {
    // An empty list counts as initialized, while an empty slot in the list does not.
    for (auto& button : VideoButtons) {
        if (!button || !button->IsPlayerInitialized())
            return false;
    }
    return true;
}

}  // namespace cueplay::playback
