/*
 * Carries a login from the form to the LMS and back. Typing re-evaluates the login button, and a
 * click or Enter reaches OnLoginPressed, which stores or erases the remembered credentials and
 * starts LoginRoutine. That routine holds the navigation lock and closes the form while the
 * communicator works, then reopens it and sets or clears the application's user. _loggingIn ties
 * these together: it blocks a second attempt and keeps the button off meanwhile.
 */
#include "screens/LoginController.h"

#include "core/AppController.h"
#include "lms/MoodleCommunicator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/PreferenceStore.h"

namespace cueplay::screens {

void LoginController::SetElements(const Elements& e) {
    _usernameField = e.usernameField;
    _passwordField = e.passwordField;
    _rememberUserToggle = e.rememberUserToggle;
    _loginButton = e.loginButton;
    _errorMessage = e.errorMessage;
    _loadingScreen = e.loadingScreen;
    engine::Handle<LoginController> self(this);
    for (ui::InputField* field : {e.usernameField, e.passwordField}) {
        if (!field)
            continue;
        field->OnValueChanged.Subscribe([self](const std::string&) {
            if (self)
                self->OnInputFieldChange();
        });
        // Enter in either field is the login button, as a learner expects of a form.
        field->OnSubmit.Subscribe([self](const std::string&) {
            if (self && self->_loginButton && self->_loginButton->IsInteractive())
                self->OnLoginPressed();
        });
    }
    if (_loginButton)
        _loginButton->OnClick.Subscribe([self] {
            if (self)
                self->OnLoginPressed();
        });
}

void LoginController::OnFirstFrame() {
    if (engine::Application::Platform() != engine::RuntimePlatform::Web) {
        std::string username = storage::PreferenceStore::Instance().GetString(USERNAME_KEY);
        // With no stored password the field is filled with an empty string, and the login button
        // stays off until one is typed.
        std::string password = storage::CredentialStore::Instance().Lookup(PASSWORD_KEY).value_or("");
        // A field fixed by its screen (the certificate screen's re-login) keeps its own name.
        if (_usernameField && _usernameField->IsInteractable())
            _usernameField->SetTextWithoutNotify(username);
        if (_passwordField)
            _passwordField->SetTextWithoutNotify(password);
        // The toggle's own state is not stored; a remembered user name that is not empty stands
        // for it.
        if (_rememberUserToggle)
            _rememberUserToggle->SetIsOnWithoutNotify(!username.empty());
    }
    // The fields above are filled without notification, so the button's state is worked out here,
    // once both hold their final text. On the web, where nothing is filled in, this still sets the
    // starting state.
    OnInputFieldChange();
    if (_loadingScreen)
        _loadingScreen->HideScreen();
    if (_errorMessage)
        _errorMessage->SetText("");
}

void LoginController::OnInputFieldChange() {
    bool filled = _usernameField && _passwordField && !_usernameField->GetText().empty() &&
                  !_passwordField->GetText().empty();
    if (_loginButton)
        _loginButton->SetInteractable(filled && !_loggingIn);
}

void LoginController::RememberCredentials(const std::string& username, const std::string& password) {
    storage::PreferenceStore::Instance().SetString(USERNAME_KEY, username);
    // An empty secret removes the stored one; where no secure store is reachable the password is
    // simply not remembered (never written anywhere in the clear).
    if (!storage::CredentialStore::Instance().Store(PASSWORD_KEY, password) && !password.empty())
        engine::Log::Warning(
            "The password could not be remembered: no secure credential store is available.");
}

void LoginController::OnLoginPressed() {
    // Callers can reach this method without going through the button, so the running login is
    // checked here as well.
    if (_loggingIn || !_usernameField || !_passwordField)
        return;
    std::string username = _usernameField->GetText();
    std::string password = _passwordField->GetText();
    // This happens before the login is tried, so what is stored does not depend on its outcome.
    // Without a toggle, earlier stored values are left untouched.
    if (_rememberUserToggle) {
        if (_rememberUserToggle->IsOn())
            RememberCredentials(username, password);
        else
            RememberCredentials("", "");
    }
    StartRoutine(LoginRoutine(std::move(username), std::move(password)));
}

void LoginController::SetFormInteractable(bool interactable) {
    if (_loginButton)
        _loginButton->GetObject()->SetActive(interactable);
    // The certificate screen fixes the user name field: only that learner may log in again there.
    if (_passwordField)
        _passwordField->SetInteractable(interactable);
    if (_usernameField && !_usernameFieldFixed)
        _usernameField->SetInteractable(interactable);
}

// The strings are taken by value because the routine outlives its caller: they must still exist
// when it resumes after the co_await.
engine::Routine LoginController::LoginRoutine(std::string username, std::string password) {
    core::AppController& app = core::AppController::Instance();
    _loggingIn = true;
    app.IncLock();
    // Must be read before the form is closed on the next line. Afterwards the user name field
    // would look fixed in every case, and SetFormInteractable(true) would never open it again.
    _usernameFieldFixed = _usernameField && !_usernameField->IsInteractable();
    SetFormInteractable(false);
    if (_loadingScreen)
        _loadingScreen->EnableLoading(LOGGING_IN_TEXT, nullptr);

    lms::MoodleCommunicator* communicator = lms::MoodleCommunicator::Instance();
    if (communicator)
        co_await communicator->LoginRoutine(username, password);

    if (_loadingScreen)
        _loadingScreen->HideScreen();
    SetFormInteractable(true);
    // Cleared before OnInputFieldChange, which would otherwise keep the button disabled even with
    // both fields filled.
    _loggingIn = false;
    OnInputFieldChange();
    // Success is read from the communicator's state once its routine has ended. A missing
    // communicator takes the failure branch with a text of its own.
    if (communicator && communicator->IsLoggedIn()) {
        if (_errorMessage)
            _errorMessage->SetText("");
        // A password left in a hidden form would log the next person at this computer in as this
        // learner; only a remembered one stays.
        bool remembered = _rememberUserToggle && _rememberUserToggle->IsOn();
        if (!remembered && _passwordField)
            _passwordField->SetText("");
        OnLoginEvent.Invoke();
        app.SetUser(std::make_shared<core::User>(username));
    } else {
        if (_errorMessage)
            _errorMessage->SetText(communicator ? communicator->ErrorString()
                                                : std::string("No connection to the training site."));
        // A failed attempt also clears a user set by an earlier login.
        app.SetUser(nullptr);
    }
    // Released last, so the user is already set or cleared when navigation opens again.
    app.DecLock();
}

}  // namespace cueplay::screens
