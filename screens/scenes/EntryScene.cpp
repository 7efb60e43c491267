/*
 * Builds the application's entry scene as one object tree: a main screen, an account screen with a
 * login and a create-account card, and a module selection screen. Each builder below creates its
 * objects, gives its own controllers their elements and returns a small struct with the pointers
 * that are still to be wired. BuildEntryScene then connects those pointers to the skin component
 * and to EntrySceneController, which receives the clicks that move between screens. The tree stays
 * inactive until the wiring is done, so the order is build, hide the screens, set slots and
 * elements, subscribe, activate.
 */
#include "screens/scenes/EntryScene.h"

#include "core/VersionLogger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "screens/CreateAccountController.h"
#include "screens/EntrySceneController.h"
#include "screens/LoginController.h"
#include "screens/ModuleSelectButton.h"
#include "screens/ModuleSelectionController.h"
#include "screens/UserNameLabel.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/SceneKit.h"
#include "skin/EntrySceneSkin.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

// Width shared by the fields, buttons and texts of both account cards. Card adds 60 to it, so a
// card is 420 wide and leaves 30 on each side, the same inset the headings use.
constexpr float FORM_W = 360;

// Routes a button press to the scene's controller. The closure keeps its own copy of the handle
// and the action, and tests the handle at each press, so a press does nothing once the handle no
// longer yields a controller. The action therefore gets a reference and needs no null check.
template <class F>
void OnClick(ui::Button* button, engine::Handle<EntrySceneController> scene, F action) {
    button->OnClick.Subscribe([scene, action] {
        if (scene)
            action(*scene.Get());
    });
}

// Plain pointers into the object tree, used only while BuildEntryScene connects the skin slots and
// the buttons. The struct frees nothing.
struct MainScreen {
    Object* screen;
    Object* buttons;
    ui::Image* background;
    ui::Image* mainLogo;
    ui::Image* textLogo;
    Object* title;
    ui::Button* login;
    ui::Button* create;
    ui::Button* quit;
};

MainScreen BuildMainScreen(engine::World& w, Object* parent) {
    MainScreen main{};
    main.screen = Fill(w, "MainScreen", parent);
    main.background = Paint(main.screen, palette::TOP_BAR, true);
    // The skin's logos, shown only when the skin has them; its text logo stands in for the title.
    main.mainLogo = Paint(Box(w, "MainLogo", main.screen, {0.5f, 1}, {0, -58}, {240, 84}), Color::White());
    main.mainLogo->SetPreserveAspect(true);
    main.textLogo = Paint(Box(w, "TextLogo", main.screen, {0.5f, 1}, {0, -150}, {420, 64}), Color::White());
    main.textLogo->SetPreserveAspect(true);
    // The object is kept rather than the text, because the skin's fallback slot takes the object
    // as a whole.
    main.title = Label(Area(w, "Title", main.screen, {0, 1}, {1, 1}, {0, -190}, {0, -110}), "cueplay", 54,
                       palette::TOP_BAR_TEXT, H::Center, V::Middle, true)
                     ->GetObject();
    Label(Area(w, "Subtitle", main.screen, {0, 1}, {1, 1}, {0, -226}, {0, -194}),
          "Procedural training on video: watch, practise, pass the test", 16, palette::TOP_BAR_MUTED,
          H::Center, V::Middle);
    // The buttons move together when a skin asks for the alternative layout.
    main.buttons = Area(w, "MainButtons", main.screen, {0, 0}, {1, 0}, {0, 0}, {0, 230});
    main.login = FlatButton(w, Box(w, "LoginEntryButton", main.buttons, {0.5f, 0}, {0, 196}, {280, 48}),
                            "Log in", 18, palette::ACCENT, Color::White());
    main.create =
        FlatButton(w, Box(w, "CreateAccountEntryButton", main.buttons, {0.5f, 0}, {0, 138}, {280, 44}),
                   "Create an account", 15, palette::TOP_BAR, palette::TOP_BAR_TEXT);
    main.quit = FlatButton(w, Box(w, "QuitButton", main.buttons, {0.5f, 0}, {0, 84}, {140, 36}), "Quit", 14,
                           palette::TOP_BAR, palette::TOP_BAR_MUTED);
    // The label starts empty and is passed on as a handle. The logger component sits on the main
    // screen, not on the label itself.
    ui::Text* version = Label(Box(w, "Version", main.screen, {1, 0}, {-80, 16}, {150, 20}), "", 11,
                              palette::TOP_BAR_MUTED, H::Right, V::Middle);
    main.screen->AddComponent<core::VersionLogger>(engine::Handle<ui::Text>(version));
    return main;
}

// What the two card builders fill in for the account screen. The pointers start as null through
// the value initialisation in BuildAccountScreen, and each builder sets its own share.
struct AccountScreen {
    Object* screen;
    Object* loginContent;
    Object* createContent;
    ui::Button* back;
    ui::Button* showCreate;
    ui::Button* showLogin;
    // Kept so that BuildEntryScene can subscribe to its login event once the scene's controller
    // exists.
    LoginController* login;
};

// Makes the panel behind either account form. The anchor is the screen's middle, and the offset
// moves it down by half the top bar's height, which centres the card in the area below the bar
// instead of in the full screen.
Object* Card(engine::World& w, Object* screen, const std::string& name, float height) {
    Object* card =
        Box(w, name, screen, {0.5f, 0.5f}, {0, -CoordsUtils::TOP_BAR_HEIGHT / 2.0f}, {FORM_W + 60, height});
    Panel(card);
    return card;
}

// One labelled field of the login form, its top `top` units below the card's top.
ui::InputField* Field(engine::World& w, Object* card, const std::string& name, const std::string& caption,
                      const std::string& placeholder, float top, bool password) {
    // Both offsets are derived from `top`: with 90 the caption goes to -98 and the input box to
    // -128, and with 160 they go to -168 and -198. Moving a field thus takes one number, and
    // caption and box keep their distance of 30.
    Label(Box(w, name + "Caption", card, {0.5f, 1}, {0, -top - 8}, {FORM_W, 16}), caption, 12,
          palette::INK_MUTED, H::Left, V::Middle, true);
    return EntryBox(w, Box(w, name, card, {0.5f, 1}, {0, -top - 38}, {FORM_W, 38}), placeholder, password);
}

// Needs account.screen and the loading overlay to exist already. It sets loginContent, showCreate
// and login in the struct; the other form elements go only to the LoginController.
void BuildLoginContent(engine::World& w, AccountScreen& account, ConnectionScreenController* loading) {
    Object* card = Card(w, account.screen, "LoginContent", 440);
    account.loginContent = card;
    Label(Area(w, "Heading", card, {0, 1}, {1, 1}, {30, -58}, {-30, -20}), "Log in", 24, palette::INK,
          H::Left, V::Middle, true);
    Label(Area(w, "Hint", card, {0, 1}, {1, 1}, {30, -80}, {-30, -58}), "with your training site account", 13,
          palette::INK_MUTED, H::Left, V::Middle);
    ui::InputField* username = Field(w, card, "UsernameField", "User name", "your user name", 90, false);
    ui::InputField* password = Field(w, card, "PasswordField", "Password", "your password", 160, true);
    ui::Toggle* remember = CheckBox(w, Box(w, "RememberToggle", card, {0.5f, 1}, {0, -262}, {FORM_W, 24}),
                                    "Remember me on this computer");
    ui::Button* loginButton = FlatButton(w, Box(w, "LoginButton", card, {0.5f, 1}, {0, -306}, {FORM_W, 44}),
                                         "Log in", 17, palette::ACCENT, Color::White());
    // Empty until there is something to report. Wrapping is on so that a longer message breaks
    // within the form's width instead of running past the card.
    ui::Text* error = Label(Box(w, "LoginError", card, {0.5f, 1}, {0, -358}, {FORM_W, 40}), "", 13,
                            palette::INCORRECT, H::Center, V::Middle, true);
    error->SetWrapping(true);
    // Switching cards is the scene controller's job, so this button is returned through the
    // struct, whereas loginButton is handed to the LoginController.
    account.showCreate = LinkButton(w, Box(w, "ShowCreateButton", card, {0.5f, 0}, {0, 12}, {FORM_W, 22}),
                                    "No account yet? Create one", 13);
    account.login = card->AddComponent<LoginController>();
    // The elements are matched by position, so this order has to follow the controller's element
    // list. All of them must be created before this call.
    account.login->SetElements({username, password, remember, loginButton, error, loading});
}

// Counterpart of BuildLoginContent, but without input fields: the account itself is made in the
// browser. The card has the same height as the login card, so switching between the two keeps the
// frame in place.
void BuildCreateContent(engine::World& w, AccountScreen& account) {
    Object* card = Card(w, account.screen, "CreateContent", 440);
    account.createContent = card;
    Label(Area(w, "Heading", card, {0, 1}, {1, 1}, {30, -58}, {-30, -20}), "Create an account", 24,
          palette::INK, H::Left, V::Middle, true);
    ui::Text* about = Label(Area(w, "About", card, {0, 1}, {1, 1}, {30, -150}, {-30, -70}),
                            "Accounts are made on the training site. Open its sign-up page in your browser, "
                            "sign up there, then come back here and log in.",
                            14, palette::INK, H::Left, V::Top);
    about->SetWrapping(true);
    Object* linkObject = Box(w, "SignupLink", card, {0.5f, 1}, {0, -172}, {FORM_W, 24});
    // Created with an empty caption; the text object is fetched separately so that the controller
    // holds both the button and its label.
    ui::Button* link = LinkButton(w, linkObject, "", 13);
    // Relies on LinkButton having made a child called "Caption" that carries a Text. Renaming that
    // child in the helper would break this lookup, so the two have to change together.
    ui::Text* linkLabel = linkObject->Find("Caption")->GetComponent<ui::Text>();
    ui::Button* open = FlatButton(w, Box(w, "OpenSignupButton", card, {0.5f, 1}, {0, -224}, {FORM_W, 44}),
                                  "Open the sign-up page", 16, palette::ACCENT, Color::White());
    ui::Text* status = Label(Box(w, "SignupStatus", card, {0.5f, 1}, {0, -290}, {FORM_W, 56}), "", 13,
                             palette::INK_MUTED, H::Center, V::Middle);
    status->SetWrapping(true);
    account.showLogin = LinkButton(w, Box(w, "ShowLoginButton", card, {0.5f, 0}, {0, 12}, {FORM_W, 22}),
                                   "I have an account: log in", 13);
    card->AddComponent<CreateAccountController>()->SetElements({linkLabel, link, open, status});
}

// Both cards are placed on the same spot of one screen; the scene's controller receives them
// separately and can show one at a time. The overlay has to be created before the login card
// because LoginController takes it as an element.
AccountScreen BuildAccountScreen(engine::World& w, Object* parent) {
    AccountScreen account{};
    account.screen = Fill(w, "AccountScreen", parent);
    Paint(account.screen, palette::BACKDROP, true);
    account.back = BackBar(w, account.screen, "BackButton", "\xE2\x80\xB9 Back", "Your account").back;
    // The overlay is built first and raised last, so it covers both panels.
    ConnectionScreenController* loading = BuildLoadingScreen(w, account.screen);
    BuildLoginContent(w, account, loading);
    BuildCreateContent(w, account);
    loading->GetObject()->SetAsLastSibling();
    return account;
}

// The template of one catalogue entry: a tappable row with the state picture, the module's name
// and what a tap will do.
Object* BuildModuleButtonTemplate(engine::World& w, Object* parent) {
    // The row is 64 high and 600 wide, the width of the list it is meant for. Its name and status
    // start empty because they belong to the individual module.
    Object* row = Box(w, "ModuleButtonTemplate", parent, {0.5f, 0.5f}, {0, 0}, {600, 64});
    ui::Image* face = Paint(row, palette::PANEL, true);
    auto* button = row->AddComponent<ui::Button>();
    button->SetTargetGraphic(face);
    // Only the hover and pressed tints are replaced; the block's other colours keep their
    // defaults.
    ui::ColorBlock tints;
    tints.highlighted = skin::UISkin::Skin().ButtonHover;
    tints.pressed = skin::UISkin::Skin().ButtonSelected;
    button->SetColors(tints);
    auto* size = row->AddComponent<ui::LayoutElement>();
    // The list's layout group controls the height of its children, so the box height alone would
    // not hold. Equal minimum and preferred heights keep a row at 64.
    size->preferredHeight = size->minHeight = 64;
    Object* iconObject = Box(w, "Icon", row, {0, 0.5f}, {16, 0}, {40, 40});
    // The skin's module pictures are shown as drawn; the design's are tinted in the accent colour.
    const skin::UITextures& look = skin::UISkin::Skin();
    // Both skin pictures must be present for the untinted version. If a skin supplies just one of
    // them, the accent tint is used, so the choice does not depend on the state a row is in.
    ui::Image* icon = look.DownloadModuleButton && look.PlayModuleButton ? Paint(iconObject, Color::White())
                                                                         : Paint(iconObject, palette::ACCENT);
    // The name takes the upper half of the row and the status the lower half. Both start at 72,
    // which clears the icon: it begins at 16 and is 40 wide, leaving a gap of 16.
    ui::Text* name = Label(Area(w, "Name", row, {0, 0.5f}, {1, 1}, {72, -2}, {-16, -6}), "", 17, palette::INK,
                           H::Left, V::Middle, true);
    ui::Text* status = Label(Area(w, "Status", row, {0, 0}, {1, 0.5f}, {72, 6}, {-16, 2}), "", 12,
                             palette::INK_MUTED, H::Left, V::Middle);
    row->AddComponent<ModuleSelectButton>()->SetElements({icon, name, button, status});
    // Switched off so that the template does not appear as an entry of its own.
    row->SetActive(false);
    return row;
}

// Only the log-out button and the screen are wired further by BuildEntryScene; the clear button is
// already connected inside the builder.
struct SelectionScreen {
    Object* screen;
    ui::Button* logout;
    ModuleSelectionController* controller;
};

SelectionScreen BuildSelectionScreen(engine::World& w, Object* parent) {
    SelectionScreen selection{};
    selection.screen = Fill(w, "ModuleSelectionScreen", parent);
    Paint(selection.screen, palette::BACKDROP, true);
    // The usual back button with another caption. The whole TitleBar is kept because the user name
    // is placed on its bar as well.
    TitleBar top = BackBar(w, selection.screen, "BackButton", "\xE2\x80\xB9 Log out", "Training modules");
    selection.logout = top.back;
    Label(Box(w, "UserName", top.bar, {1, 0.5f}, {-90, 0}, {164, 30}), "", 13, palette::TOP_BAR_MUTED,
          H::Right, V::Middle)
        ->GetObject()
        ->AddComponent<UserNameLabel>();

    Label(Box(w, "Heading", selection.screen, {0.5f, 1}, {0, -62}, {600, 34}), "Choose a module", 20,
          palette::INK, H::Left, V::Middle, true);
    Object* list = Box(w, "ModuleList", selection.screen, {0.5f, 1}, {0, -112}, {600, 330});
    // Stacks the module rows from the top. With 64 per row and a spacing of 10, four rows take 4 *
    // 64 + 3 * 10 = 286 of the list's 330 units.
    auto* column = list->AddComponent<ui::VerticalLayoutGroup>();
    column->SetSpacing(10);
    column->SetChildAlignment(ui::Alignment::UpperCenter);
    // The group sets both width and height of a row, but the next line stretches only the width.
    // Spare height stays empty below the rows instead of being shared among them.
    column->SetChildControlSize(true, true);
    column->SetChildForceExpand(true, false);
    // The template gets a parent of its own, outside ModuleList, so the list's layout group does
    // not count it as a row.
    Object* templates = Fill(w, "Templates", selection.screen);
    Object* prefab = BuildModuleButtonTemplate(w, templates);

    ui::Button* clear =
        FlatButton(w, Box(w, "ClearCacheButton", selection.screen, {0.5f, 0}, {0, 28}, {240, 34}),
                   "Remove downloaded modules", 13, palette::OPTION, palette::INK_MUTED);
    // Created after the list and the clear button, which makes it a later sibling that covers them
    // while it is shown.
    ConnectionScreenController* loading = BuildLoadingScreen(w, selection.screen);

    selection.controller = selection.screen->AddComponent<ModuleSelectionController>();
    ModuleSelectionController::Elements e;
    e.moduleButtonParent = list;
    e.moduleButtonPrefab = prefab;
    e.connectionScreen = loading;
    e.downloadSprite = DownloadSprite(80);
    e.playSprite = PlaySprite(80);
    selection.controller->SetElements(e);
    // Clearing the cache concerns only this screen, so the button calls its controller directly
    // rather than going through EntrySceneController.
    engine::Handle<ModuleSelectionController> handle(selection.controller);
    clear->OnClick.Subscribe([handle] {
        if (handle)
            handle->ClearCache();
    });
    return selection;
}

}  // namespace

void BuildEntryScene(engine::World& w) {
    Object* root = w.CreateObject(ENTRY_SCENE);
    root->AddComponent<ui::Canvas>();
    Object* screen = Fill(w, "Screen", root);
    // Switched off before anything is attached, so no component comes to life with its elements or
    // slots still unset. The last line of the function turns it on.
    screen->SetActive(false);

    MainScreen main = BuildMainScreen(w, screen);
    AccountScreen account = BuildAccountScreen(w, screen);
    SelectionScreen selection = BuildSelectionScreen(w, screen);
    // Each screen starts hidden: its controllers begin their work (the catalogue, the remembered
    // login) when the learner first sees it, which the scene's controller decides.
    for (Object* o : {main.screen, account.screen, selection.screen})
        o->SetActive(false);

    // The skin component works on the objects in its slots, so these are set while the tree is
    // still inactive.
    auto* skinner = screen->AddComponent<skin::EntrySceneSkin>();
    skin::EntrySceneSkin::Slots slots;
    slots.bgImage = main.background;
    slots.mainLogoImage = main.mainLogo;
    slots.textLogoImage = main.textLogo;
    slots.textLogoFallback = main.title;
    // Only the login card is given as the movable panel; the create-account card keeps the centred
    // position from Card.
    slots.accountPanel = account.loginContent;
    slots.mainButtons = main.buttons;
    // The alternative layout: the form beside the middle, the main buttons lower on the right.
    slots.altAccountPanelPos = {180, -CoordsUtils::TOP_BAR_HEIGHT / 2.0f};
    // Taken with mainButtons, the shared parent, so the three buttons keep their spacing when this
    // position is applied.
    slots.altMainButtonsPos = {190, 95};
    skinner->SetSlots(slots);

    // The controller gets the three screens plus the two cards of the account screen, because
    // going to login or to account creation means choosing a screen and a card within it.
    auto* controller = screen->AddComponent<EntrySceneController>();
    controller->SetElements(
        {main.screen, account.screen, account.loginContent, account.createContent, selection.screen});
    engine::Handle<EntrySceneController> scene(controller);
    // Login and account creation can each be reached from the main screen and from the other card;
    // both ways end in the same controller call.
    OnClick(main.login, scene, [](EntrySceneController& c) { c.ShowLoginScreen(); });
    OnClick(main.create, scene, [](EntrySceneController& c) { c.ShowCreateScreen(); });
    OnClick(main.quit, scene, [](EntrySceneController& c) { c.GetWorld().RequestQuit(); });
    OnClick(account.back, scene, [](EntrySceneController& c) { c.Back(); });
    OnClick(account.showCreate, scene, [](EntrySceneController& c) { c.ShowCreateScreen(); });
    OnClick(account.showLogin, scene, [](EntrySceneController& c) { c.ShowLoginScreen(); });
    // Log out uses the same Back call as the account screen's button. Nothing passed here tells
    // the controller which of the two was pressed.
    OnClick(selection.logout, scene, [](EntrySceneController& c) { c.Back(); });
    // The way from the login form to the catalogue: LoginController raises the event and knows
    // nothing of the other screens. The handle is tested for the same reason as in OnClick.
    account.login->OnLoginEvent.Subscribe([scene] {
        if (scene)
            scene->ShowModuleSelectionScreen();
    });
    // Must stay last. The three screens were hidden individually above, so turning on their parent
    // shows none of them until the controller picks one.
    screen->SetActive(true);
}

}  // namespace cueplay::screens
