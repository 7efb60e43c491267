#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::screens {

// The login form: user name and password, optionally remembered on this computer (the user name
// in the preferences, the password only in the desktop's secure credential store), the LMS login
// with the loading overlay over it, and the failure text when it does not succeed.
class LoginController : public engine::Component {
  public:
    static constexpr const char* USERNAME_KEY = "username";
    static constexpr const char* PASSWORD_KEY = "password";
    static constexpr const char* LOGGING_IN_TEXT = "Logging in...";

    struct Elements {
        ui::InputField* usernameField = nullptr;
        ui::InputField* passwordField = nullptr;
        ui::Toggle* rememberUserToggle = nullptr;  // optional
        ui::Button* loginButton = nullptr;
        ui::Text* errorMessage = nullptr;
        ConnectionScreenController* loadingScreen = nullptr;
    };
    void SetElements(const Elements& elements);

    // Raised after a successful login, before the application's user is set.
    engine::Event<> OnLoginEvent;

    void OnLoginPressed();
    // The login button can be pressed exactly when both fields hold something.
    void OnInputFieldChange();

    bool IsLoggingIn() const { return _loggingIn; }

  protected:
    void OnFirstFrame() override;

  private:
    engine::Routine LoginRoutine(std::string username, std::string password);
    void SetFormInteractable(bool interactable);
    static void RememberCredentials(const std::string& username, const std::string& password);

    engine::Handle<ui::InputField> _usernameField;
    engine::Handle<ui::InputField> _passwordField;
    engine::Handle<ui::Toggle> _rememberUserToggle;
    engine::Handle<ui::Button> _loginButton;
    engine::Handle<ui::Text> _errorMessage;
    engine::Handle<ConnectionScreenController> _loadingScreen;
    bool _loggingIn = false;
    // The user name field was fixed by its screen when the login started, so it stays fixed.
    bool _usernameFieldFixed = false;
};

}  // namespace cueplay::screens
