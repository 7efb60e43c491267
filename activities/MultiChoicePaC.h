#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "content/schema/AnotherPointAndClick.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/ui/Image.h"

namespace cueplay::widgets {
class ActivityButton;
}

namespace cueplay::activities {

// One question answered with a set: the learner selects and deselects option buttons, or regions
// of the picture, as often as they like and then submits. The submission is right when the
// selected set is the step's set of correct answers; a wrong one costs an attempt and clears the
// selection. Nothing is judged before the submit button is pressed.
//
// Region mode gives every structure a selection overlay (its imgOnSelect picture, shown while it
// is selected), an answer overlay (its HiddenImage, shown when the question stops) and, with
// useHoverImages, a hover overlay shown while the pointer rests on the region.
class MultiChoicePaC : public InteractiveActivity {
  public:
    using Schema = XMLSchema::AnotherPointAndClick;
    static constexpr const char* MULTIPLE_QUESTIONS_ERROR =
        "Multi Choice PAC does not support multiple activities yet!";

    MultiChoicePaC(std::string name, std::string feedback, std::shared_ptr<const Schema> schema);

    bool GenerateUIAtStart() const override;
    void StopInteraction() override;
    void GenerateUI(int cuePointInd) override;
    void DestroyUI() override;
    void UpdateActivity() override;
    void OnCuePoint(int cuePointInd) override;

    // The actions of option button i and of the submit button.
    void OnClick(int i);
    void OnSubmit();

    const Schema& GetSchema() const { return *_schema; }
    bool IsInteractable() const { return _interactable; }
    const std::vector<std::string>& SelectedAnswers() const { return _selectedAnswers; }
    bool SelectionIsCorrect() const;
    const std::vector<engine::Handle<engine::Object>>& SelectionOverlays() const { return _buttonOverlays; }
    const std::vector<engine::Handle<engine::Object>>& AnswerOverlays() const { return _answerOverlays; }
    const std::vector<engine::Handle<ui::Image>>& HoverOverlays() const { return _hoverOverlays; }
    const std::vector<engine::Handle<widgets::ActivityButton>>& Buttons() const { return _buttons; }

  private:
    void GenerateInteractiveUI();
    void ToggleRegion(int32_t k);
    void ShowHover(int32_t k);
    void ClearSelection();
    engine::Object* HiddenOverlay(const std::string& path, engine::Object* parent) const;
    bool IsSelected(const std::string& name) const;

    std::shared_ptr<const Schema> _schema;
    engine::Handle<engine::Object> _choicesOverlay;
    std::vector<engine::Handle<engine::Object>> _buttonOverlays;
    std::vector<engine::Handle<engine::Object>> _answerOverlays;
    std::vector<engine::Handle<ui::Image>> _hoverOverlays;
    std::vector<engine::Handle<widgets::ActivityButton>> _buttons;
    std::vector<std::string> _selectedAnswers;
    bool _generateChoices = false;
    bool _interactable = false;
    // The structure whose hover overlay shows, -1 for none.
    int32_t _lastHoveredInd = -1;
};

}  // namespace cueplay::activities
