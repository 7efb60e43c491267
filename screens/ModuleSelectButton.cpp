/*
 * Shows one module and passes a tap on to the catalogue's controller together with the profile and
 * the cached state. SetSprites has to come before InitButton, which ends in UpdateCached and picks
 * the picture there. A tap turns click handling off, and UpdateCached or Enable turns it on again.
 */
#include "screens/ModuleSelectButton.h"

#include "screens/ModuleSelectionController.h"

namespace cueplay::screens {

void ModuleSelectButton::SetElements(const Elements& e) {
    _icon = e.icon;
    _name = e.name;
    _button = e.button;
    _status = e.status;
}

void ModuleSelectButton::InitButton(ModuleSelectionController* controller, const loading::ModuleProfile& data,
                                    bool isCached) {
    _controller = controller;
    _profile = data;
    if (_name)
        _name->SetText(data.DisplayName);
    // A clone starts without listeners, so the one made from the template listens here, once.
    if (_button && !_listening) {
        engine::Handle<ModuleSelectButton> self(this);
        _button->OnClick.Subscribe([self] {
            if (self)
                self->OnClick();
        });
        _listening = true;
    }
    UpdateCached(isCached);
}

void ModuleSelectButton::UpdateCached(bool isCached) {
    _isCached = isCached;
    if (_icon) {
        const std::shared_ptr<render::Sprite>& sprite = isCached ? _playSprite : _downloadSprite;
        // Without a sprite for this state the icon keeps its present picture, while the status
        // text still changes.
        if (sprite)
            _icon->SetSprite(sprite);
    }
    if (_status)
        _status->SetText(isCached ? CACHED_STATUS : DOWNLOAD_STATUS);
    Enable();
}

void ModuleSelectButton::SetSprites(std::shared_ptr<render::Sprite> downloadSprite,
                                    std::shared_ptr<render::Sprite> playSprite) {
    _downloadSprite = std::move(downloadSprite);
    _playSprite = std::move(playSprite);
}

void ModuleSelectButton::OnClick() {
    if (!_clickEnabled || !_controller)
        return;
    // Comes before the call to the controller, so a second tap cannot start the same load twice.
    Disable();
    _controller->StartLoadingModule(_profile, _isCached);
}

}  // namespace cueplay::screens
