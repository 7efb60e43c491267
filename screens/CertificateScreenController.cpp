/*
 * Drives the certificate panels from the answers of the certificate service. Showing the screen
 * with a logged-in learner, or a later successful login, starts the validity check, which picks
 * one panel and, when no certificate exists yet, starts generating one. Each service call runs as
 * a routine between Begin and End, which count running work and hold the application lock. After
 * the wait a routine judges the outcome by the communicator's error string: empty means success,
 * and a missing communicator counts as failure.
 */
#include "screens/CertificateScreenController.h"

#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "lms/MoodleCommunicator.h"
#include "platform/engine/Log.h"
#include "scoring/SuspendData.h"

namespace cueplay::screens {

using engine::Log;
using lms::MoodleCommunicator;

void CertificateScreenController::SetElements(const Elements& e) {
    _certificateScreenParent = e.certificateScreenParent;
    _issueCertScreen = e.issueCertScreen;
    _emailCertScreen = e.emailCertScreen;
    _emailCurrentLabel = e.emailCurrentLabel;
    _emailExpiringSoonLabel = e.emailExpiringSoonLabel;
    _reissueCertScreen = e.reissueCertScreen;
    _retakeLabel = e.retakeLabel;
    _reissueLabel = e.reissueLabel;
    _reissueButton = e.reissueButton;
    _loginScreen = e.loginScreen;
    _loginInfoLabel = e.loginInfoLabel;
    _loadingScreen = e.loadingScreen;
    _usernameInput = e.usernameInput;
    _errorMessage = e.errorMessage;
    _successMessage = e.successMessage;
    // The click handler keeps a handle, not `this`, so that a click after the controller is gone
    // is ignored.
    engine::Handle<CertificateScreenController> self(this);
    if (_reissueButton)
        _reissueButton->OnClick.Subscribe([self] {
            if (self)
                self->GenerateCertificate();
        });
}

void CertificateScreenController::SetShown(const engine::Handle<engine::Object>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void CertificateScreenController::OnFirstFrame() {
    core::ConfigFile* config = core::ConfigFile::Instance();
    bool certsEnabled = config && config->CertsEnabled;
    // The screen may be shown before its first frame, and then stays, unless certificates are
    // disabled; a missing configuration counts as disabled.
    if (!_visible || !certsEnabled)
        HideCertificateScreen();
}

void CertificateScreenController::ShowCertificateScreen() {
    _visible = true;
    SetShown(_certificateScreenParent, true);
    // Messages and panels of an earlier visit are hidden before the check turns on what applies
    // now.
    if (_errorMessage)
        _errorMessage->GetObject()->SetActive(false);
    if (_successMessage)
        _successMessage->GetObject()->SetActive(false);
    SetShown(_issueCertScreen, false);
    SetShown(_emailCertScreen, false);
    SetShown(_reissueCertScreen, false);
    MoodleCommunicator* communicator = MoodleCommunicator::Instance();
    if (communicator && communicator->IsLoggedIn()) {
        SetShown(_loginScreen, false);
        StartRoutine(CheckValidityRoutine());
        return;
    }
    // A learner whose login ended (a failed certificate call logs out) may only log in again as
    // the same learner.
    if (communicator && !communicator->Username().empty() && _usernameInput) {
        _usernameInput->SetTextWithoutNotify(communicator->Username());
        _usernameInput->SetInteractable(false);
    }
    SetShown(_loginScreen, true);
}

void CertificateScreenController::HideCertificateScreen() {
    _visible = false;
    SetShown(_certificateScreenParent, false);
}

void CertificateScreenController::SetInfoLabel(const std::string& text) {
    if (_loginInfoLabel)
        _loginInfoLabel->SetText(text);
}

void CertificateScreenController::OnLoginSuccessful() {
    SetShown(_loginScreen, false);
    StartRoutine(CheckValidityRoutine());
}

void CertificateScreenController::ShowLoading() {
    if (_loadingScreen)
        _loadingScreen->EnableLoading(nullptr);
}

void CertificateScreenController::Begin() {
    // Every Begin needs exactly one End: a routine that returned early in between would leave the
    // application locked and IsBusy true.
    ++_busy;
    core::AppController::Instance().IncLock();
    ShowLoading();
}

void CertificateScreenController::End() {
    --_busy;
    core::AppController::Instance().DecLock();
}

engine::Routine CertificateScreenController::CheckValidityRoutine() {
    Log::Info("Checking certificate validity.");
    Begin();
    MoodleCommunicator* communicator = MoodleCommunicator::Instance();
    if (communicator)
        co_await communicator->CheckCertificateValidityRoutine();
    // On an error no panel is turned on; only the message appears.
    if (!communicator || !communicator->ErrorString().empty()) {
        Log::Error("Could not check validity of cert");
        ShowError(communicator ? communicator->ErrorString() : std::string("Could not connect to service."));
    } else if (communicator->CertHasBeenCreated()) {
        scoring::SuspendData* data = scoring::SuspendData::Instance();
        int32_t lastPass = data ? data->DateOfLastPass : 0;
        int32_t lastIssuance = communicator->DateOfLastIssuance();
        bool valid = communicator->CertificateValid();
        bool notified = communicator->ExpirationNotified();
        // Say the certificate was issued at 100. With a pass at 200, an invalid certificate, or a
        // valid one whose expiry was notified, leads to the re-issue panel with its button. With a
        // pass at 50, the invalid one leads to the same panel with the retake label and no button,
        // and the valid one to the e-mail panel.
        if (!valid || (notified && lastPass > lastIssuance)) {
            SetShown(_reissueCertScreen, true);
            // Equal times do not count as a newer pass. With no record lastPass is 0, so a
            // positive issuance time rules a re-issue out.
            bool canReissue = lastIssuance < lastPass;
            if (_reissueButton)
                _reissueButton->GetObject()->SetActive(canReissue);
            SetShown(_reissueLabel, canReissue);
            SetShown(_retakeLabel, !canReissue);
        } else {
            SetShown(_emailCertScreen, true);
            SetShown(_emailExpiringSoonLabel, notified);
            SetShown(_emailCurrentLabel, !notified);
        }
    } else {
        SetShown(_issueCertScreen, true);
        GenerateCertificate();
    }
    // Tested before End, so 1 means that no other routine is running. If the generation started
    // above has already called Begin, the count is 2 and the loading screen is left for it to
    // hide.
    if (_loadingScreen && _busy == 1)
        _loadingScreen->HideScreen();
    End();
}

void CertificateScreenController::GenerateCertificate() {
    Log::Info("Generating certificate.");
    MoodleCommunicator* communicator = MoodleCommunicator::Instance();
    // Read before the request, because the choice between the two success texts depends on whether
    // a certificate existed until now. Without a communicator the value has no effect, as the
    // routine then ends in the error branch.
    bool firstIssuance = !communicator || !communicator->CertHasBeenCreated();
    StartRoutine(GenerateCertRoutine(firstIssuance));
}

engine::Routine CertificateScreenController::GenerateCertRoutine(bool firstIssuance) {
    Begin();
    MoodleCommunicator* communicator = MoodleCommunicator::Instance();
    if (communicator)
        co_await communicator->GenerateCertificateRoutine();
    if (_loadingScreen)
        _loadingScreen->HideScreen();
    End();
    if (communicator && communicator->ErrorString().empty()) {
        ShowSuccess(firstIssuance ? ISSUED_TEXT : REISSUED_TEXT);
    } else {
        Log::Error("Could not re-issue certificate.");
        ShowError(communicator ? communicator->ErrorString() : std::string("Could not connect to service."));
    }
}

void CertificateScreenController::EmailCertificate() {
    Log::Info("Emailing certificate.");
    StartRoutine(EmailCertificateRoutine());
}

engine::Routine CertificateScreenController::EmailCertificateRoutine() {
    Begin();
    MoodleCommunicator* communicator = MoodleCommunicator::Instance();
    if (communicator)
        co_await communicator->EmailCertificateRoutine();
    if (communicator && communicator->ErrorString().empty()) {
        ShowSuccess(EMAILED_TEXT);
    } else {
        Log::Error("Could not email cert");
        ShowError(communicator ? communicator->ErrorString() : std::string("Could not connect to service."));
    }
    if (_loadingScreen)
        _loadingScreen->HideScreen();
    End();
}

// The two messages exclude each other: ShowError and ShowSuccess each hide the other's text before
// showing their own, so a retry that succeeds also removes the old error.
void CertificateScreenController::ShowError(const std::string& message) {
    if (_successMessage)
        _successMessage->GetObject()->SetActive(false);
    if (_errorMessage) {
        _errorMessage->SetText(message);
        _errorMessage->GetObject()->SetActive(true);
    }
}

void CertificateScreenController::ShowSuccess(const std::string& message) {
    if (_errorMessage)
        _errorMessage->GetObject()->SetActive(false);
    if (_successMessage) {
        _successMessage->SetText(message);
        _successMessage->GetObject()->SetActive(true);
    }
}

}  // namespace cueplay::screens
