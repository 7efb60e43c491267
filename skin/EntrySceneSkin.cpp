/*
 * Dresses the entry scene in the live skin: tagged objects first, then background and logos, then
 * the optional alternative positions. The component registers itself with its world under its own
 * type, which is how Instance finds it. The slots have to be set before the first frame, because
 * OnFirstFrame reads them once and a later SetSlots repaints nothing.
 */
#include "skin/EntrySceneSkin.h"

#include <typeindex>

#include "platform/engine/World.h"
#include "skin/base/UISkin.h"

namespace cueplay::skin {

EntrySceneSkin* EntrySceneSkin::Instance() {
    engine::World* world = engine::World::Current();
    // The static_cast relies on OnCreated having registered this very class under the same type
    // id.
    return world ? static_cast<EntrySceneSkin*>(world->RegisteredInstance(typeid(EntrySceneSkin))) : nullptr;
}

void EntrySceneSkin::OnCreated() {
    GetWorld().RegisterInstance(typeid(EntrySceneSkin), this);
}

void EntrySceneSkin::OnDestroyed() {
    GetWorld().UnregisterInstance(typeid(EntrySceneSkin), this);
}

void EntrySceneSkin::SetSlots(const Slots& slots) {
    _bgImage = engine::Handle<ui::Image>(slots.bgImage);
    _mainLogoImage = engine::Handle<ui::Image>(slots.mainLogoImage);
    _textLogoImage = engine::Handle<ui::Image>(slots.textLogoImage);
    _panelTextLogo = engine::Handle<ui::Image>(slots.panelTextLogo);
    _textLogoFallback = engine::Handle<engine::Object>(slots.textLogoFallback);
    _accountPanel = engine::Handle<engine::Object>(slots.accountPanel);
    _mainButtons = engine::Handle<engine::Object>(slots.mainButtons);
    _altAccountPanelPos = slots.altAccountPanelPos;
    _altMainButtonsPos = slots.altMainButtonsPos;
}

void EntrySceneSkin::OnFirstFrame() {
    SetSkin();
    const UITextures& look = UISkin::Skin();
    ShowSprite(_bgImage.Get(), look.MainBG);
    // A logo slot shows only once the skin fills it: the design has no picture of its own there.
    for (auto [slot, sprite] : {std::pair{_mainLogoImage.Get(), look.MainLogo},
                                {_textLogoImage.Get(), look.TextLogo},
                                {_panelTextLogo.Get(), look.TextLogo}}) {
        if (!slot)
            continue;
        slot->GetObject()->SetActive(sprite != nullptr);
        // The panel logo has its height refitted to the sprite's aspect; the other logos keep the
        // slot size the design gave them.
        if (slot == _panelTextLogo.Get())
            SetSpritePreserveAspect(slot, sprite);
        else
            ShowSprite(slot, sprite);
    }
    // The typed title gives way only when the skin brings a text logo; otherwise it stays as the
    // scene set it.
    if (_textLogoFallback && look.TextLogo)
        _textLogoFallback->SetActive(false);
    // Skins that do not set this flag leave both objects where the scene builder put them.
    if (look.UseAltUIPositions) {
        if (_accountPanel)
            _accountPanel->Rect().SetAnchoredPosition(_altAccountPanelPos);
        if (_mainButtons)
            _mainButtons->Rect().SetAnchoredPosition(_altMainButtonsPos);
    }
}

}  // namespace cueplay::skin
