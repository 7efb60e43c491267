/*
 * Builds the certificate screen: a card holding a login form and three alternative panels (issue,
 * e-mail, re-issue) in the same space, with message lines below and a loading overlay on top. The
 * builder makes the objects first, then passes them to the CertificateScreenController, and last
 * binds the login event and the buttons to it. Which panel shows is not decided here; the
 * alternatives and messages start hidden. The login form has its own controller, which shares the
 * loading overlay and the user name field with the certificate controller.
 */
#include "screens/CertificateScreenController.h"
#include "screens/LoginController.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/ModulePanels.h"
#include "screens/scenes/SceneKit.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

// Shared by the paragraphs, fields and wide buttons so their edges line up. The card is 60 wider,
// 440 in all, which leaves a margin of 30 on each side.
constexpr float CERT_FORM_W = 380;

// `top` is a distance down from the parent's upper edge, given as a positive number: 40 becomes a
// y of -40. Text wraps at the form width, so `height` must leave room for the wrapped lines.
ui::Text* Paragraph(engine::World& w, Object* parent, const std::string& name, const std::string& text,
                    float top, float height, Shade color = palette::INK) {
    ui::Text* label = Label(Box(w, name, parent, {0.5f, 1}, {0, -top}, {CERT_FORM_W, height}), text, 15,
                            color, H::Center, V::Middle);
    label->SetWrapping(true);
    return label;
}

// The parts of the form needed outside its builder. The password field, login button and error
// label are handed to the LoginController alone. The pointers refer to objects in the scene; the
// struct does not own them.
struct LoginForm {
    Object* panel;
    ui::Text* info;
    ui::InputField* username;
    LoginController* login;
};

LoginForm BuildLoginForm(engine::World& w, Object* card, ConnectionScreenController* loading) {
    LoginForm form{};
    form.panel = Fill(w, "CertificateLogin", card);
    form.info =
        Paragraph(w, form.panel, "LoginInfo", "Log in to get your certificate of completion.", 20, 44);
    auto field = [&](const std::string& name, const std::string& placeholder, float top, bool password) {
        // Half of the 38-unit height is added to `top`: 76 gives a y of -95 and 124 gives -143.
        // The fields are 48 apart, so a gap of 10 stays between them.
        return EntryBox(w, Box(w, name, form.panel, {0.5f, 1}, {0, -top - 19}, {CERT_FORM_W, 38}),
                        placeholder, password);
    };
    form.username = field("CertUsernameField", "your user name", 76, false);
    ui::InputField* password = field("CertPasswordField", "your password", 124, true);
    ui::Button* loginButton =
        FlatButton(w, Box(w, "CertLoginButton", form.panel, {0.5f, 1}, {0, -200}, {CERT_FORM_W, 42}),
                   "Log in", 16, palette::ACCENT, Color::White());
    ui::Text* error = Label(Box(w, "CertLoginError", form.panel, {0.5f, 1}, {0, -250}, {CERT_FORM_W, 40}), "",
                            13, palette::INCORRECT, H::Center, V::Middle, true);
    error->SetWrapping(true);
    form.login = form.panel->AddComponent<LoginController>();
    form.login->SetElements({form.username, password, nullptr, loginButton, error, loading});
    return form;
}

}  // namespace

CertificateScreenController* BuildCertificatePanel(engine::World& w, Object* screen) {
    // The controller sits on an object that stays active, so its routines outlive a hidden panel.
    Object* holder = Fill(w, "Certificates", screen);
    Object* panel = Fill(w, "CertificateScreen", holder);
    Paint(panel, palette::BACKDROP, true);
    ui::Button* close =
        BackBar(w, panel, "CertificateCloseButton", "\xE2\x80\xB9 Close", "Certificate of completion").back;
    // Moved down by half the top bar's height, which centres the card in the space below the bar
    // and not on the full screen.
    Object* card = Box(w, "Card", panel, {0.5f, 0.5f}, {0, -CoordsUtils::TOP_BAR_HEIGHT / 2.0f},
                       {CERT_FORM_W + 60, 400});
    Panel(card);

    // Comes before the login form because the LoginController is given this overlay when the form
    // is built.
    ConnectionScreenController* loading = BuildLoadingScreen(w, panel);
    LoginForm form = BuildLoginForm(w, card, loading);

    Object* issue = Fill(w, "IssuePanel", card);
    Paragraph(w, issue, "IssueText", "Your certificate of completion for this module.", 40, 50);

    Object* email = Fill(w, "EmailPanel", card);
    // This label and the next take the same place on the card, so no more than one of them may be
    // active at a time. Both are active as built; the controller receives them separately so that
    // it can choose.
    Object* current =
        Paragraph(w, email, "CurrentLabel",
                  "Your certificate is current. It can be sent to your e-mail address again.", 40, 60)
            ->GetObject();
    Object* expiring =
        Paragraph(w, email, "ExpiringSoonLabel",
                  "Your certificate expires soon. Pass the test again to renew it; until then it "
                  "can be sent to you again.",
                  40, 60)
            ->GetObject();
    ui::Button* emailButton =
        FlatButton(w, Box(w, "EmailButton", email, {0.5f, 1}, {0, -140}, {CERT_FORM_W, 42}),
                   "E-mail my certificate again", 16, palette::ACCENT, Color::White());

    Object* reissue = Fill(w, "ReissuePanel", card);
    // As on the e-mail panel, the two labels here overlap and exclude each other: one asks for
    // another test, the other says that renewal is possible.
    Object* retake =
        Paragraph(w, reissue, "RetakeLabel",
                  "Your certificate has expired or expires soon. Pass the test again, then come back "
                  "here to renew it.",
                  40, 60)
            ->GetObject();
    Object* canReissue = Paragraph(w, reissue, "ReissueLabel",
                                   "You have passed the test since your certificate was issued, so it can be "
                                   "renewed.",
                                   40, 60)
                             ->GetObject();
    ui::Button* reissueButton =
        FlatButton(w, Box(w, "ReissueButton", reissue, {0.5f, 1}, {0, -140}, {CERT_FORM_W, 42}),
                   "Re-issue my certificate", 16, palette::ACCENT, Color::White());

    // The error and success lines share one position as well, so showing one calls for hiding the
    // other.
    ui::Text* error = Paragraph(w, card, "CertificateError", "", 300, 44, palette::INCORRECT);
    ui::Text* success = Paragraph(w, card, "CertificateSuccess", "", 300, 44, palette::CORRECT);
    error->SetBold(true);
    success->SetBold(true);
    // A child of the error line, placed below its lower edge, so it appears and disappears with
    // the error and needs no switching of its own.
    ui::Button* again =
        FlatButton(w, Box(w, "CertificateRetryButton", error->GetObject(), {0.5f, 0}, {0, -40}, {140, 32}),
                   "Try again", 13, palette::OPTION, palette::INK);
    // Later siblings are drawn on top, so the overlay covers the card and the bar while something
    // loads.
    loading->GetObject()->SetAsLastSibling();

    auto* controller = holder->AddComponent<CertificateScreenController>();
    CertificateScreenController::Elements e;
    e.certificateScreenParent = panel;
    e.issueCertScreen = issue;
    e.emailCertScreen = email;
    e.emailCurrentLabel = current;
    e.emailExpiringSoonLabel = expiring;
    e.reissueCertScreen = reissue;
    e.retakeLabel = retake;
    e.reissueLabel = canReissue;
    e.reissueButton = reissueButton;
    e.loginScreen = form.panel;
    e.loginInfoLabel = form.info;
    e.loadingScreen = loading;
    e.usernameInput = form.username;
    e.errorMessage = error;
    e.successMessage = success;
    controller->SetElements(e);

    // The callbacks capture a handle, not the bare pointer, and test it before use. A click or a
    // login that arrives after the controller is gone then does nothing.
    engine::Handle<CertificateScreenController> handle(controller);
    form.login->OnLoginEvent.Subscribe([handle] {
        if (handle)
            handle->OnLoginSuccessful();
    });
    emailButton->OnClick.Subscribe([handle] {
        if (handle)
            handle->EmailCertificate();
    });
    // After a failure the learner may ask again: the screen starts over (with the login if it ended).
    again->OnClick.Subscribe([handle] {
        if (handle)
            handle->ShowCertificateScreen();
    });
    // Close is ignored while the controller is busy, so a running request is not left behind by a
    // hidden screen.
    close->OnClick.Subscribe([handle] {
        if (handle && !handle->IsBusy())
            handle->HideCertificateScreen();
    });
    // Hidden last, once everything is built and wired. The login form and the outer panel are not
    // in this list and keep the state they were built with.
    for (Object* o : {issue, email, reissue, error->GetObject(), success->GetObject()})
        o->SetActive(false);
    return controller;
}

}  // namespace cueplay::screens
