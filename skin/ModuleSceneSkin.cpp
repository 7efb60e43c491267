/*
 * Puts the live skin's pictures on the module scene's start screen, mode buttons and result
 * screens. OnCreated and OnDestroyed keep the instance registered with the world, so that Instance
 * can find it for rows made later. SetSlots must come before the first frame, when OnFirstFrame
 * skins the tags and then each slot.
 */
#include "skin/ModuleSceneSkin.h"

#include <typeindex>

#include "platform/engine/World.h"
#include "skin/base/UISkin.h"

namespace cueplay::skin {

ModuleSceneSkin* ModuleSceneSkin::Instance() {
    engine::World* world = engine::World::Current();
    // The cast is sound because OnCreated registers this class under the same type id.
    return world ? static_cast<ModuleSceneSkin*>(world->RegisteredInstance(typeid(ModuleSceneSkin)))
                 : nullptr;
}

void ModuleSceneSkin::OnCreated() {
    GetWorld().RegisterInstance(typeid(ModuleSceneSkin), this);
}

void ModuleSceneSkin::OnDestroyed() {
    GetWorld().UnregisterInstance(typeid(ModuleSceneSkin), this);
}

void ModuleSceneSkin::SetSlots(const Slots& s) {
    auto h = [](ui::Image* image) { return engine::Handle<ui::Image>(image); };
    _instructionButton = h(s.instructionButton);
    _trainingButton = h(s.trainingButton);
    _testingButton = h(s.testingButton);
    _achievementsButton = h(s.achievementsButton);
    _certificateButton = h(s.certificateButton);
    _mainBG = h(s.mainBG);
    _scoreBGImage = h(s.scoreBGImage);
    _breakdownBGImage = h(s.breakdownBGImage);
    _certificateBGImage = h(s.certificateBGImage);
    _modeSelectBGImage = h(s.modeSelectBGImage);
    _modeSelectTextLogo = h(s.modeSelectTextLogo);
    _scoreScreenTitleBG = h(s.scoreScreenTitleBG);
}

void ModuleSceneSkin::OnFirstFrame() {
    // The tags first: a mode button carries a colour tag for the design's look, and the skin's own
    // picture for it must not be tinted by that colour afterwards.
    SetSkin();
    const UITextures& look = UISkin::Skin();
    // The start screen's main picture is the skin's main logo, not its background.
    if (_mainBG) {
        // Without a main logo the whole object is hidden, since ShowSprite ignores a null sprite
        // and would leave the old picture visible.
        _mainBG->GetObject()->SetActive(look.MainLogo != nullptr);
        ShowSprite(_mainBG.Get(), look.MainLogo);
    }
    // A button picture the skin does not supply leaves the design's button, including any colour
    // its tag has just given it.
    ShowSprite(_instructionButton.Get(), look.InstructionButton);
    ShowSprite(_trainingButton.Get(), look.TrainingButton);
    ShowSprite(_testingButton.Get(), look.TestingButton);
    ShowSprite(_achievementsButton.Get(), look.AchievementsButton);
    ShowSprite(_certificateButton.Get(), look.CertificateButton);
    // These four screens share one background, so a skin cannot give them different ones through
    // these slots.
    for (ui::Image* bg :
         {_modeSelectBGImage.Get(), _scoreBGImage.Get(), _certificateBGImage.Get(), _breakdownBGImage.Get()})
        ShowSprite(bg, look.MainBG);
    if (_modeSelectTextLogo) {
        // As with the main logo, the object's visibility follows whether the skin has the picture.
        _modeSelectTextLogo->GetObject()->SetActive(look.TextLogo != nullptr);
        ShowSprite(_modeSelectTextLogo.Get(), look.TextLogo);
    }
    ShowSprite(_scoreScreenTitleBG.Get(), look.ScoreTitleBG);
}

}  // namespace cueplay::skin
