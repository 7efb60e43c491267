/*
 * Runs a question answered with the video-choice buttons of the shared UI prefabs. Building the UI
 * registers the question's options and shows the side panel and submit button; submitting turns
 * the selected button's position into an option name and passes it to PaCActivity::OnClick;
 * stopping marks the buttons right or wrong. Index is the sole link between button and option, so
 * both lists must keep the same order.
 */
#include "activities/VideoPaC.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "playback/shell/UIPrefabs.h"
#include "video/VideoButtonControl.h"

namespace cueplay::activities {

VideoPaC::VideoPaC(std::string name, std::string feedback, std::shared_ptr<const Schema> schema)
    : PaCActivity(std::move(name), std::move(feedback), ActivityType::PointAndClick, std::move(schema),
                  std::nullopt) {}

void VideoPaC::DoGenerateUI(int cuePointInd) {
    if (const std::string* instructions = QuestionInstructions(cuePointInd))
        SetTextInstructions(*instructions);
    if (const Schema::Choices* question = QuestionEntry(_schema->ChoicesList, cuePointInd, "Choices"))
        RegisterAnswers(question->Options);
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return;
    if (prefabs->VideoChoicesBG)
        prefabs->VideoChoicesBG->SetActive(true);
    prefabs->ShowSidePanel();
    prefabs->WaitAndRebuildSidePanelLayout();
    prefabs->ShowSubmitButton([this] { OnSubmit(); });
}

void VideoPaC::OnSubmit() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs || _cuePointInd < 0 || static_cast<size_t>(_cuePointInd) >= _schema->ChoicesList.size())
        return;
    const auto& options = _schema->ChoicesList[static_cast<size_t>(_cuePointInd)].Options;
    const auto& buttons = prefabs->VideoButtons;
    // The shorter list bounds the search, and count itself doubles as the mark for nothing
    // selected. With 3 options and 4 buttons, a selected fourth button is not looked at and ends
    // in NO_SELECTION_ERROR.
    size_t count = std::min(options.size(), buttons.size());
    size_t selected = count;
    for (size_t i = 0; i < count; ++i) {
        if (buttons[i] && buttons[i]->IsSelected()) {
            selected = i;
            break;
        }
    }
    if (selected == count) {
        engine::Log::Error(NO_SELECTION_ERROR);
        return;
    }
    if (PaCActivity::OnClick(options[selected].name))
        return;
    buttons[selected]->DisableButton(false);
    // The selection moves to the first button not yet disabled: with 0 and 2 disabled, button 1 is
    // clicked. The given button must be disabled first, or this loop could pick it again.
    for (size_t i = 0; i < count; ++i) {
        if (buttons[i] && !buttons[i]->IsDisabled()) {
            buttons[i]->OnClick();
            break;
        }
    }
}

void VideoPaC::StopInteraction() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return;
    prefabs->DisableSubmitButton();
    if (_cuePointInd < 0 || static_cast<size_t>(_cuePointInd) >= _schema->ChoicesList.size())
        return;
    const auto& options = _schema->ChoicesList[static_cast<size_t>(_cuePointInd)].Options;
    size_t videos = VideoPaths ? VideoPaths->size() : 0;
    // Goes by videos, not options: with 4 videos and 3 options, the fourth button is still
    // disabled, as wrong, without reading options[3].
    for (size_t i = 0; i < videos && i < prefabs->VideoButtons.size(); ++i) {
        if (prefabs->VideoButtons[i])
            prefabs->VideoButtons[i]->DisableButton(i < options.size() && IsAnswerCorrect(options[i].name));
    }
}

void VideoPaC::DoDestroyUI() {
    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    if (!prefabs)
        return;
    prefabs->HideSubmitButton();
    prefabs->HideSidePanel();
    if (prefabs->VideoChoicesBG)
        prefabs->VideoChoicesBG->SetActive(false);
}

}  // namespace cueplay::activities
