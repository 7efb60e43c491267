/*
 * Wires both buttons to one click handler, then checks once a frame until the configuration has
 * loaded. The address read at that point fills the label and decides whether the buttons can be
 * pressed. A click hands the address to the browser and puts the outcome in the status text.
 */
#include "screens/CreateAccountController.h"

#include "core/ConfigFile.h"
#include "platform/engine/BrowserLauncher.h"
#include "platform/engine/Log.h"

namespace cueplay::screens {

void CreateAccountController::SetElements(const Elements& e) {
    _linkLabel = e.linkLabel;
    _linkButton = e.linkButton;
    _openButton = e.openButton;
    _status = e.status;
    engine::Handle<CreateAccountController> self(this);
    // Either button may be absent. The handler keeps a handle and tests it before the call.
    for (ui::Button* button : {e.linkButton, e.openButton})
        if (button)
            button->OnClick.Subscribe([self] {
                if (self)
                    self->OpenSignupPage();
            });
}

void CreateAccountController::OnFirstFrame() {
    if (_status)
        _status->SetText("");
    StartRoutine(WaitForConfigRoutine());
}

engine::Routine CreateAccountController::WaitForConfigRoutine() {
    for (;;) {
        core::ConfigFile* config = core::ConfigFile::Instance();
        if (config && config->IsLoaded()) {
            _signupURL = config->SignupURL;
            break;
        }
        co_await engine::NextFrame{};
    }
    if (_linkLabel)
        _linkLabel->SetText(_signupURL);
    for (auto* button : {&_linkButton, &_openButton})
        if (*button)
            (*button)->SetInteractable(!_signupURL.empty());
    if (_signupURL.empty() && _status)
        _status->SetText(NO_SIGNUP_TEXT);
}

void CreateAccountController::OpenSignupPage() {
    // The address is also empty before the configuration arrives, so an early call ends here too.
    if (_signupURL.empty()) {
        if (_status)
            _status->SetText(NO_SIGNUP_TEXT);
        return;
    }
    bool opened = engine::BrowserLauncher::Open(_signupURL);
    if (_status)
        _status->SetText(opened ? OPENED_TEXT : NOT_OPENED_TEXT);
}

}  // namespace cueplay::screens
