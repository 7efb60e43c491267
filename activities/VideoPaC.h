#pragma once

#include <memory>
#include <string>

#include "activities/PaCActivity.h"

namespace cueplay::activities {

// A point-and-click step answered by choosing among the step's videos: the controller loads one
// video into each video-choice button, the learner selects one and presses submit. Option i of the
// question belongs to video i.
class VideoPaC : public PaCActivity {
  public:
    static constexpr const char* NO_SELECTION_ERROR = "NO VIDEO BUTTON SELECTED!";

    VideoPaC(std::string name, std::string feedback, std::shared_ptr<const Schema> schema);

    bool UsesVideoButtons() const override { return true; }
    bool GenerateUIAtStart() const override { return true; }
    void StopInteraction() override;
    void OnSubmit();

  protected:
    void DoGenerateUI(int cuePointInd) override;
    void DoDestroyUI() override;
};

}  // namespace cueplay::activities
