#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "skin/SceneSkinner.h"

namespace cueplay::skin {

// The entry scene's skin: its tagged objects, the background and logos, and (for skins that ask for
// it) the alternative places of the account panel and the main buttons.
class EntrySceneSkin final : public SceneSkinner {
  public:
    struct Slots {
        ui::Image* bgImage = nullptr;
        ui::Image* mainLogoImage = nullptr;
        ui::Image* textLogoImage = nullptr;
        ui::Image* panelTextLogo = nullptr;
        // What the text logo stands in for when the skin has one (the design's title in type).
        engine::Object* textLogoFallback = nullptr;
        engine::Object* accountPanel = nullptr;
        engine::Object* mainButtons = nullptr;
        engine::Vec2 altAccountPanelPos;
        engine::Vec2 altMainButtonsPos;
    };
    void SetSlots(const Slots& slots);

    static EntrySceneSkin* Instance();
    // A module button made after the scene was skinned: its tags. The catalogue hands it the
    // skin's pictures for a module to download and one to play (DownloadModuleButton,
    // PlayModuleButton) itself.
    void SkinModuleSelectionButton(engine::Object& button) { SkinTree(button); }

  protected:
    void OnCreated() override;
    void OnDestroyed() override;
    void OnFirstFrame() override;

  private:
    engine::Handle<ui::Image> _bgImage, _mainLogoImage, _textLogoImage, _panelTextLogo;
    engine::Handle<engine::Object> _textLogoFallback, _accountPanel, _mainButtons;
    engine::Vec2 _altAccountPanelPos, _altMainButtonsPos;
};

}  // namespace cueplay::skin
