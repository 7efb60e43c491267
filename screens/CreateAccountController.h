#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cueplay::screens {

// The create-account panel: accounts are made on the training site, so it shows the configured
// sign-up address and opens it in the desktop's browser, and says what happened.
class CreateAccountController : public engine::Component {
  public:
    static constexpr const char* NO_SIGNUP_TEXT =
        "This installation names no sign-up page. Ask your trainer for an account.";
    static constexpr const char* OPENED_TEXT =
        "The sign-up page is open in your browser. Log in here once you have an account.";
    static constexpr const char* NOT_OPENED_TEXT =
        "The sign-up page could not be opened. Type the address above into a browser.";

    struct Elements {
        ui::Text* linkLabel = nullptr;     // shows the address
        ui::Button* linkButton = nullptr;  // the address itself, tappable
        ui::Button* openButton = nullptr;
        ui::Text* status = nullptr;
    };
    void SetElements(const Elements& elements);

    void OpenSignupPage();
    const std::string& SignupURL() const { return _signupURL; }

  protected:
    void OnFirstFrame() override;

  private:
    engine::Routine WaitForConfigRoutine();

    engine::Handle<ui::Text> _linkLabel;
    engine::Handle<ui::Button> _linkButton;
    engine::Handle<ui::Button> _openButton;
    engine::Handle<ui::Text> _status;
    std::string _signupURL;
};

}  // namespace cueplay::screens
