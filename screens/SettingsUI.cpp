/*
 * Drives a menu panel that shares its controls with the activity-selection list. A toggle closes
 * whichever is open and opens the menu only when neither is, while the back key closes the menu
 * first and the list on a later press. ReturnToMain ends the run and then asks for the module
 * screen.
 */
#include "screens/SettingsUI.h"

#include "core/AppController.h"
#include "platform/engine/Input.h"

namespace cueplay::screens {

void SettingsUI::SetElements(const Elements& e) {
    _settingsMenu = e.settingsMenu;
    _activityUI = e.activityUI;
    _interactiveController = e.interactiveController;
    // Cleared first so that a repeated call replaces the entries instead of adding to them.
    _trainingOnlyOptions.clear();
    for (engine::Object* o : e.trainingOnlyOptions)
        _trainingOnlyOptions.emplace_back(o);
}

void SettingsUI::OnFirstFrame() {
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
    // The list's state has to be read before it is closed below, or the press that closes the list
    // would open the menu as well.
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
    // A release outside the open menu does not close it: the menu has its own close control. The
    // back key closes it, as it closes the activity-selection list, without leaving the run.
    if (engine::Input::GetEscapeDown()) {
        if (IsSettingsOpen())
            CloseSettings();
        else if (_activityUI && _activityUI->IsActivitySelectionOpen())
            _activityUI->CloseActivitySelection();
    }
    _justOpened = false;
}

}  // namespace cueplay::screens
