/*
 * Switches between three screens through Activate, which hides the screen held in _activeScreen
 * before it shows the next. The login and create-account views share one screen and differ only in
 * the panel they turn on. The first frame hides all three screens and picks the starting one by
 * whether a user is set; after that the escape key leads to Back.
 */
#include "screens/EntrySceneController.h"

#include "core/AppController.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

namespace cueplay::screens {

void EntrySceneController::SetElements(const Elements& e) {
    _mainScreen = e.mainScreen;
    _accountScreen = e.accountScreen;
    _loginContent = e.loginContent;
    _createContent = e.createContent;
    _moduleSelectionScreen = e.moduleSelectionScreen;
}

void EntrySceneController::SetShown(const engine::Handle<engine::Object>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void EntrySceneController::Activate(const engine::Handle<engine::Object>& screen) {
    // Asking for the screen that is already up skips the hide, so it is not switched off and on
    // again.
    if (_activeScreen && _activeScreen.Get() != screen.Get())
        SetShown(_activeScreen, false);
    SetShown(screen, true);
    _activeScreen = screen;
}

void EntrySceneController::OnFirstFrame() {
    SetShown(_mainScreen, false);
    SetShown(_accountScreen, false);
    SetShown(_moduleSelectionScreen, false);
    _activeScreen = nullptr;
    // Coming back from a module, a logged-in learner lands on the catalogue.
    if (core::AppController::Instance().GetUser())
        ShowModuleSelectionScreen();
    else
        ShowMainScreen();
}

void EntrySceneController::OnFrame() {
    if (engine::Input::GetEscapeDown())
        Back();
}

void EntrySceneController::ShowMainScreen() {
    Activate(_mainScreen);
}

void EntrySceneController::ShowLoginScreen() {
    Activate(_accountScreen);
    SetShown(_loginContent, true);
    SetShown(_createContent, false);
}

void EntrySceneController::ShowCreateScreen() {
    Activate(_accountScreen);
    SetShown(_loginContent, false);
    SetShown(_createContent, true);
}

void EntrySceneController::ShowModuleSelectionScreen() {
    Activate(_moduleSelectionScreen);
}

void EntrySceneController::Back() {
    core::AppController& app = core::AppController::Instance();
    // The lock is tested first, so a held lock also blocks the logout below.
    if (app.IsLocked() || !_activeScreen || _activeScreen.Get() == _mainScreen.Get())
        return;
    // Only the catalogue clears the user; going back from the account screen leaves it alone.
    if (_activeScreen.Get() == _moduleSelectionScreen.Get()) {
        engine::Log::Info("Logging out");
        app.SetUser(nullptr);
    }
    ShowMainScreen();
}

}  // namespace cueplay::screens
