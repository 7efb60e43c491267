/*
 * Presents a question's options as image or text buttons and ties each button to its answer by
 * position. DoGenerateUI registers the answers and builds the buttons, OnClick passes the chosen
 * option's name to PaCActivity for judging and reveals the result, and StopInteraction reveals the
 * remaining answers. In vibrate mode the buttons start disabled and OnVibrateComplete enables
 * them.
 */
#include "activities/PaCActivityButton.h"

#include "platform/engine/Log.h"
#include "playback/shell/UIPrefabs.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::activities {

// The schema is copied, not moved, because FirstImagePath reads it in the same argument list and
// the order of evaluation is not fixed; a move could leave it null there.
PaCActivityButton::PaCActivityButton(std::string name, std::string feedback, ActivityType type,
                                     std::shared_ptr<const Schema> schema)
    : PaCActivity(std::move(name), std::move(feedback), type, schema, FirstImagePath(*schema)) {}

std::optional<std::string> PaCActivityButton::FirstImagePath(const Schema& schema) {
    if (schema.Images.empty())
        return std::nullopt;
    return schema.Images.front().path;
}

// Unlike QuestionEntry this logs nothing, so clicks and StopInteraction do not repeat the error
// reported when the UI was generated.
const PaCActivity::Schema::Choices* PaCActivityButton::CurrentQuestion() const {
    if (_cuePointInd < 0 || static_cast<size_t>(_cuePointInd) >= _schema->ChoicesList.size())
        return nullptr;
    return &_schema->ChoicesList[static_cast<size_t>(_cuePointInd)];
}

void PaCActivityButton::DoGenerateUI(int cuePointInd) {
    const Schema::Choices* question = QuestionEntry(_schema->ChoicesList, cuePointInd, "Choices");
    const std::string* instructions = QuestionInstructions(cuePointInd);
    // Tested after both lookups, so gaps in both lists are logged. Returning here leaves the
    // question with no registered answers and no buttons.
    if (!question || !instructions)
        return;
    SetTextInstructions(*instructions);
    RegisterAnswers(question->Options);

    bool imageButtons = question->UsesImageButtons();
    bool inSidebar = question->optionsInSidebar;
    int numOptions = static_cast<int>(question->Options.size());
    std::vector<widgets::TextActivityButton*> textButtons;
    auto onClick = [this](int i) { OnClick(i); };
    for (int i = 0; i < numOptions; ++i) {
        const Schema::Choice& option = question->Options[static_cast<size_t>(i)];
        widgets::ActivityButton* button = nullptr;
        if (imageButtons) {
            // Stays empty when the image index is out of range; the option still goes to
            // MakeImageOption, so it is not dropped from the question.
            std::string path;
            if (option.ImageContent >= 0 && static_cast<size_t>(option.ImageContent) < _schema->Images.size())
                path = _schema->Images[static_cast<size_t>(option.ImageContent)].path;
            else
                engine::Log::Error("Step '" + Name + "': option " + option.name + " names image " +
                                   std::to_string(option.ImageContent) + ", which the step does not have");
            button = MakeImageOption(path, i, inSidebar, onClick);
        } else {
            widgets::TextActivityButton* text = MakeTextOption(option.TextContent, i, inSidebar, onClick);
            if (text && !inSidebar)
                text->Resize(numOptions);
            if (text)
                textButtons.push_back(text);
            button = text;
        }
        if (button && IsInVibrateMode())
            button->Disable();
        // A button that could not be made is stored as an empty handle to keep the indices
        // aligned. If the second of three fails, the third is still _buttons[2] and matches
        // Options[2].
        _buttons.emplace_back(button);
    }

    playback::UIPrefabs* prefabs = playback::UIPrefabs::Instance();
    // The buttons are already stored and answerable at this point; without prefabs just the panel
    // layout and text sizing are skipped.
    if (!prefabs)
        return;
    if (inSidebar)
        prefabs->RebuildSidePanelLayout();
    else
        prefabs->RebuildContentPanelLayout();
    prefabs->ShowSidePanel();
    if (!imageButtons)
        widgets::TextActivityButton::AutoSizeText(textButtons);
    prefabs->WaitAndRebuildSidePanelLayout();
}

// The qualified call is needed because this overload hides the base class's OnClick, which takes a
// name. The button is disabled after the pick, even for a multi-click answer.
void PaCActivityButton::OnClick(int i) {
    const Schema::Choices* question = CurrentQuestion();
    if (!question || i < 0 || static_cast<size_t>(i) >= question->Options.size())
        return;
    bool wasCorrect = PaCActivity::OnClick(question->Options[static_cast<size_t>(i)].name);
    if (static_cast<size_t>(i) < _buttons.size() && _buttons[static_cast<size_t>(i)])
        Reveal(*_buttons[static_cast<size_t>(i)], wasCorrect);
}

void PaCActivityButton::Reveal(widgets::ActivityButton& button, bool correct) {
    // Disabling runs the pointer-exit look, which repaints the background; the answer goes on after.
    button.Disable();
    button.ShowAnswer(correct);
}

void PaCActivityButton::OnVibrateComplete() {
    for (auto& button : _buttons) {
        if (button)
            button->Enable();
    }
}

// Goes through the buttons already clicked too, marking each by whether its option is a correct
// answer, not by what the learner picked.
void PaCActivityButton::StopInteraction() {
    const Schema::Choices* question = CurrentQuestion();
    for (size_t i = 0; i < _buttons.size(); ++i) {
        if (!_buttons[i])
            continue;
        bool correct = question && i < question->Options.size() && IsAnswerCorrect(question->Options[i].name);
        Reveal(*_buttons[i], correct);
    }
}

// Hides the side panel for both placements, since DoGenerateUI shows it whether or not the options
// are in the sidebar.
void PaCActivityButton::DoDestroyUI() {
    DestroyList(_buttons);
    if (auto* prefabs = playback::UIPrefabs::Instance())
        prefabs->HideSidePanel();
}

}  // namespace cueplay::activities
