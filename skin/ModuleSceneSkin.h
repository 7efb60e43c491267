#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"
#include "skin/SceneSkinner.h"

namespace cueplay::skin {

// The module scene's skin: the start screen's main picture and mode buttons, the backgrounds of
// the mode, score, breakdown and certificate screens, the score title, and the tagged objects.
class ModuleSceneSkin final : public SceneSkinner {
  public:
    struct Slots {
        ui::Image* instructionButton = nullptr;
        ui::Image* trainingButton = nullptr;
        ui::Image* testingButton = nullptr;
        ui::Image* achievementsButton = nullptr;
        ui::Image* certificateButton = nullptr;
        ui::Image* mainBG = nullptr;
        ui::Image* scoreBGImage = nullptr;
        ui::Image* breakdownBGImage = nullptr;
        ui::Image* certificateBGImage = nullptr;
        ui::Image* modeSelectBGImage = nullptr;
        ui::Image* modeSelectTextLogo = nullptr;
        ui::Image* scoreScreenTitleBG = nullptr;
    };
    void SetSlots(const Slots& slots);

    static ModuleSceneSkin* Instance();
    // One row of the score breakdown, made after the scene was skinned.
    void SkinScoreRow(engine::Object& row) { SkinTree(row); }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnFirstFrame() override;

  private:
    engine::Handle<ui::Image> _instructionButton, _trainingButton, _testingButton, _achievementsButton,
        _certificateButton, _mainBG, _scoreBGImage, _breakdownBGImage, _certificateBGImage,
        _modeSelectBGImage, _modeSelectTextLogo, _scoreScreenTitleBG;
};

}  // namespace cueplay::skin
