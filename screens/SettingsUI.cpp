#include "screens/SettingsUI.h"

#include "core/AppController.h"
#include "platform/engine/Input.h"
#include "platform/ui/UISystem.h"

namespace cueplay::screens {

void SettingsUI::SetElements(const Elements& e) {
    _settingsMenu = e.settingsMenu;
    _activityUI = e.activityUI;
    _interactiveController = e.interactiveController;
    _trainingOnlyOptions.clear();
    for (engine::Object* o : e.trainingOnlyOptions)
        _trainingOnlyOptions.emplace_back(o);
}

void SettingsUI::OnFirstFrame() {
    engine::Handle<SettingsUI> self(this);
    _escapeHandler = ui::UISystem::Get().Focus().AddEscapeHandler(this, [self] {
        if (!self)
            return false;
        if (self->IsSettingsOpen()) {
            self->CloseSettings();
        } else if (self->_activityUI && self->_activityUI->IsActivitySelectionOpen()) {
            self->_activityUI->CloseActivitySelection();
        } else {
            self->OpenSettings();
            ui::UISystem::Get().Focus().FocusFirstIn(self->_settingsMenu.Get());
        }
        return true;
    });
    CloseSettings();
    if (core::AppController::Instance().GetAppState() != core::AppState::Training)
        for (auto& o : _trainingOnlyOptions)
            if (o)
                o->SetActive(false);
}

bool SettingsUI::IsSettingsOpen() const {
    return _settingsMenu && _settingsMenu->IsActiveSelf();
}

void SettingsUI::OpenSettings() {
    if (_settingsMenu)
        _settingsMenu->SetActive(true);
    _justOpened = true;
}

void SettingsUI::CloseSettings() {
    if (_settingsMenu)
        _settingsMenu->SetActive(false);
}

void SettingsUI::ToggleSettings() {
    if (IsSettingsOpen() || (_activityUI && _activityUI->IsActivitySelectionOpen()))
        CloseSettings();
    else
        OpenSettings();
    if (_activityUI)
        _activityUI->CloseActivitySelection();
}

void SettingsUI::ReturnToMain() {
    if (_interactiveController)
        _interactiveController->ExitModule();
    core::AppController::Instance().SetAppState(core::AppState::ModuleScreen);
}

void SettingsUI::OnFrame() {
    // A release outside the open menu does not close it: the menu has its own close control.
    _justOpened = false;
}

void SettingsUI::OnDestroyed() {
    if (ui::UISystem* system = ui::UISystem::Find())
        system->Focus().RemoveEscapeHandler(_escapeHandler);
}

}  // namespace cueplay::screens
