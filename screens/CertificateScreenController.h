/*
 * Lets other code open the screen, report a login and request a certificate or an e-mail. The
 * service calls run in private routines, so the answer need not be in when these methods return.
 * Results show up only in the panels and messages, while IsBusy tells whether a routine is still
 * between its Begin and End.
 */
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::screens {

// The certificate screen of the module scene: logs the learner in to the certificate service if
// needed, asks it about the learner's certificate for this module, and then issues it, offers to
// e-mail it again, or offers to re-issue it. A re-issue needs a pass newer than the last issuance.
class CertificateScreenController : public engine::Component {
  public:
    static constexpr const char* ISSUED_TEXT = "Certificate Issued.";
    static constexpr const char* REISSUED_TEXT = "Certificate Re-issued.";
    static constexpr const char* EMAILED_TEXT =
        "Success. You should receive an email with your certificate in the next 24 hours.";

    // Pointers to the scene's objects, each optional: SetElements stores them as handles and each
    // use tests the handle first, so a null element is skipped.
    struct Elements {
        engine::Object* certificateScreenParent = nullptr;
        engine::Object* issueCertScreen = nullptr;
        engine::Object* emailCertScreen = nullptr;
        engine::Object* emailCurrentLabel = nullptr;
        engine::Object* emailExpiringSoonLabel = nullptr;
        engine::Object* reissueCertScreen = nullptr;
        engine::Object* retakeLabel = nullptr;
        engine::Object* reissueLabel = nullptr;
        ui::Button* reissueButton = nullptr;
        engine::Object* loginScreen = nullptr;
        ui::Text* loginInfoLabel = nullptr;
        ConnectionScreenController* loadingScreen = nullptr;
        ui::InputField* usernameInput = nullptr;
        ui::Text* errorMessage = nullptr;
        ui::Text* successMessage = nullptr;
    };
    // Comes before the other calls, which skip what is not yet set. A second call with the same
    // button would add a second click handler.
    void SetElements(const Elements& elements);

    void ShowCertificateScreen();
    void HideCertificateScreen();
    void SetInfoLabel(const std::string& text);
    // Goes straight to the validity check, without asking the communicator again whether the
    // learner is logged in.
    void OnLoginSuccessful();
    void GenerateCertificate();
    void EmailCertificate();

    bool IsVisible() const { return _visible; }
    bool IsBusy() const { return _busy > 0; }

  protected:
    void OnFirstFrame() override;

  private:
    engine::Routine CheckValidityRoutine();
    // `firstIssuance` affects only the success text, not the request.
    engine::Routine GenerateCertRoutine(bool firstIssuance);
    engine::Routine EmailCertificateRoutine();
    void ShowError(const std::string& message);
    void ShowSuccess(const std::string& message);
    void ShowLoading();
    void Begin();
    void End();
    static void SetShown(const engine::Handle<engine::Object>& object, bool shown);

    engine::Handle<engine::Object> _certificateScreenParent;
    engine::Handle<engine::Object> _issueCertScreen;
    engine::Handle<engine::Object> _emailCertScreen;
    engine::Handle<engine::Object> _emailCurrentLabel;
    engine::Handle<engine::Object> _emailExpiringSoonLabel;
    engine::Handle<engine::Object> _reissueCertScreen;
    engine::Handle<engine::Object> _retakeLabel;
    engine::Handle<engine::Object> _reissueLabel;
    engine::Handle<ui::Button> _reissueButton;
    engine::Handle<engine::Object> _loginScreen;
    engine::Handle<ui::Text> _loginInfoLabel;
    engine::Handle<ConnectionScreenController> _loadingScreen;
    engine::Handle<ui::InputField> _usernameInput;
    engine::Handle<ui::Text> _errorMessage;
    engine::Handle<ui::Text> _successMessage;
    // The requested state, kept even when the parent object is absent; OnFirstFrame reads it to
    // leave an early ShowCertificateScreen in place.
    bool _visible = false;
    // A count, not a flag, because the validity check can start a generation before it has ended
    // itself.
    int _busy = 0;
};

}  // namespace cueplay::screens
