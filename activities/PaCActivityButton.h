#pragma once

#include <memory>
#include <string>
#include <vector>

#include "activities/PaCActivity.h"
#include "platform/engine/Handle.h"
#include "widgets/ActivityButton.h"

namespace cueplay::activities {

// A point-and-click step answered with option buttons, text or pictures, in the side panel or in
// the content area: one Choices per question.
class PaCActivityButton : public PaCActivity {
  public:
    PaCActivityButton(std::string name, std::string feedback, ActivityType type,
                      std::shared_ptr<const Schema> schema);

    bool GenerateUIAtStart() const override { return true; }
    void StopInteraction() override;
    // The option buttons of the current question, in option order.
    const std::vector<engine::Handle<widgets::ActivityButton>>& Buttons() const { return _buttons; }
    // An option button was pressed.
    void OnClick(int i);

  protected:
    void DoGenerateUI(int cuePointInd) override;
    void DoDestroyUI() override;
    void OnVibrateComplete() override;

  private:
    static std::optional<std::string> FirstImagePath(const Schema& schema);
    const Schema::Choices* CurrentQuestion() const;
    static void Reveal(widgets::ActivityButton& button, bool correct);

    std::vector<engine::Handle<widgets::ActivityButton>> _buttons;
};

}  // namespace cueplay::activities
