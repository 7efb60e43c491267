#pragma once

#include <memory>

#include "content/loading/ModuleProfile.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace cueplay::screens {

class ModuleSelectionController;

// One entry of the module catalogue: the module's display name, a picture saying whether its
// content is on this computer (play) or still to download, and the button that downloads or starts
// it through the catalogue's controller.
class ModuleSelectButton : public engine::Component {
  public:
    static constexpr const char* CACHED_STATUS = "On this computer \xC2\xB7 tap to start";
    static constexpr const char* DOWNLOAD_STATUS = "Not downloaded yet \xC2\xB7 tap to download";

    struct Elements {
        ui::Image* icon = nullptr;
        ui::Text* name = nullptr;
        ui::Button* button = nullptr;
        ui::Text* status = nullptr;  // optional: the picture's meaning in words
    };
    void SetElements(const Elements& elements);

    void InitButton(ModuleSelectionController* controller, const loading::ModuleProfile& data, bool isCached);
    void UpdateCached(bool isCached);
    void SetSprites(std::shared_ptr<render::Sprite> downloadSprite,
                    std::shared_ptr<render::Sprite> playSprite);
    // Switch the click handling on or off; the look stays as it is.
    void Enable() { _clickEnabled = true; }
    void Disable() { _clickEnabled = false; }
    void OnClick();

    const loading::ModuleProfile& Profile() const { return _profile; }
    bool IsCached() const { return _isCached; }
    bool IsClickEnabled() const { return _clickEnabled; }

  private:
    engine::Handle<ui::Image> _icon;
    engine::Handle<ui::Text> _name;
    engine::Handle<ui::Button> _button;
    engine::Handle<ui::Text> _status;
    loading::ModuleProfile _profile;
    engine::Handle<ModuleSelectionController> _controller;
    std::shared_ptr<render::Sprite> _downloadSprite;
    std::shared_ptr<render::Sprite> _playSprite;
    bool _isCached = false;
    bool _clickEnabled = true;
    bool _listening = false;
};

}  // namespace cueplay::screens
