/*
 * Drives the entry scene as a learner would, by pressing, typing and using the back key, then
 * checks which screen shows, who is logged in and what was stored. One fixture starts the player
 * in its SetUp; the sign-up one only puts an opener script in place and leaves StartPlayer to its
 * tests, because they need different configurations. A second StartPlayer call stands for a
 * restart: the player's world is replaced, while the folders, the credential store and the servers
 * belong to the fixture and live on. Switches such as holdCatalogue have to be set before the
 * action that sends the request.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/AppController.h"
#include "platform/engine/Application.h"
#include "platform/engine/BrowserLauncher.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Toggle.h"
#include "screens/CreateAccountController.h"
#include "tests/screens/EntryFixture.h"

namespace cueplay::screens::testing {
namespace {

using core::AppController;

class EntrySceneTest : public EntryTest {
  protected:
    // Tests that need another platform or a restart call StartPlayer again, which replaces the
    // player started here.
    void SetUp() override {
        EntryTest::SetUp();
        StartPlayer();
    }
    // Which of the entry scene's screens (and account panels) is showing.
    std::string Showing() const {
        // Names are joined with "+" in the order of the list, so two screens showing at once give
        // for example "MainScreen+LoginContent". Comparing with a single name therefore also
        // proves that the others are hidden.
        std::string out;
        for (const char* s : {"MainScreen", "LoginContent", "CreateContent", "ModuleSelectionScreen"})
            if (Shown(s))
                out += std::string(out.empty() ? "" : "+") + s;
        return out;
    }
    // The field must be showing: the result of Shown is used without a null check, so open the
    // login panel before calling this.
    ui::InputField* Field(const std::string& name) const {
        return Shown(name)->GetComponent<ui::InputField>();
    }
};

// The steps run in one player without a restart, so each row starts from the screen the row before
// it ended on; reordering rows changes what they mean. The first and last rows press back on the
// main screen and expect to stay there.
TEST_F(EntrySceneTest, TheEntryButtonsAndTheBackKeyMoveBetweenTheScreensAndStopAtTheMainOne) {
    // Each step: what the learner does, and the screen that is showing afterwards.
    struct Step {
        const char* press;  // an object to press, or "" for the back key
        const char* showing;
    } steps[] = {
        {"", "MainScreen"},
        {"LoginEntryButton", "LoginContent"},
        {"ShowCreateButton", "CreateContent"},
        {"ShowLoginButton", "LoginContent"},
        {"", "MainScreen"},
        {"CreateAccountEntryButton", "CreateContent"},
        {"BackButton", "MainScreen"},
        {"", "MainScreen"},
    };
    for (const Step& step : steps) {
        // An empty string starts with its terminating zero, which is false here and selects the
        // back key.
        if (*step.press)
            Press(step.press);
        else
            BackKey();
        tw->Step();
        EXPECT_EQ(Showing(), step.showing) << "after " << (*step.press ? step.press : "the back key");
    }
}

TEST_F(EntrySceneTest, AWrongPasswordIsSaidAndTheRightOneWithRememberMeIsFilledInAtTheNextStart) {
    LogIn("student1", "not-the-password", true);
    EXPECT_EQ(TextOf("LoginError"), "Invalid username or password.");
    EXPECT_EQ(AppController::Instance().GetUser(), nullptr);
    EXPECT_EQ(Showing(), "LoginContent");

    // Entered in the same form right after the refusal, so this also shows that a failed attempt
    // does not block the next one.
    LogIn("student1", PASSWORD, true);
    ASSERT_TRUE(WaitFor([&] { return Shown("ModuleSelectionScreen") != nullptr; }));
    ASSERT_NE(AppController::Instance().GetUser(), nullptr);
    EXPECT_EQ(AppController::Instance().GetUser()->Username(), "student1");
    tw->Step();
    EXPECT_EQ(TextOf("UserName"), "student1");
    EXPECT_EQ(secrets->Secrets().at("password"), PASSWORD) << "the password is in the secure store";
    // The file is read as raw text rather than through PreferenceStore, so the password would be
    // found under whatever key it had been written.
    std::ifstream prefs(configFolder / "preferences.json");
    std::string stored((std::istreambuf_iterator<char>(prefs)), {});
    EXPECT_NE(stored.find("student1"), std::string::npos);
    EXPECT_EQ(stored.find(PASSWORD), std::string::npos) << "never in the preferences";

    // The new player can only know the login from the credential store and the preferences file,
    // which both outlive the old world.
    StartPlayer();
    Press("LoginEntryButton");
    tw->Step();
    EXPECT_EQ(Field("UsernameField")->GetText(), "student1");
    EXPECT_EQ(Field("PasswordField")->GetText(), PASSWORD);
    EXPECT_TRUE(Shown("RememberToggle")->GetComponent<ui::Toggle>()->IsOn());
    EXPECT_TRUE(Shown("LoginButton")->GetComponent<ui::Button>()->IsInteractable());

    // Without "remember me" both are forgotten.
    Press("RememberToggle");
    // The toggle came up switched on, so the press before this switched it off. This login must
    // then erase what the earlier one stored, not merely skip storing.
    Press("LoginButton");
    ASSERT_TRUE(WaitFor([&] { return Shown("ModuleSelectionScreen") != nullptr; }));
    EXPECT_TRUE(secrets->Secrets().empty());
    EXPECT_EQ(storage::PreferenceStore::Instance().GetString("username"), "");
    StartPlayer();
    Press("LoginEntryButton");
    tw->Step();
    EXPECT_EQ(Field("UsernameField")->GetText(), "");
    EXPECT_EQ(Field("PasswordField")->GetText(), "");
    EXPECT_FALSE(Shown("LoginButton")->GetComponent<ui::Button>()->IsInteractable())
        << "both fields are empty";
}

// No restart happens between the login and the second look at the form, so an empty password field
// means the running player cleared it itself.
TEST_F(EntrySceneTest, APasswordNotRememberedDoesNotStayInTheFormForTheNextPersonAtThisComputer) {
    LogInAndOpenCatalogue();
    BackKey();
    ASSERT_EQ(Showing(), "MainScreen");
    EXPECT_EQ(AppController::Instance().GetUser(), nullptr) << "the back key logged the learner out";
    Press("LoginEntryButton");
    EXPECT_EQ(Field("PasswordField")->GetText(), "");
    EXPECT_FALSE(Shown("LoginButton")->GetComponent<ui::Button>()->IsInteractable());
}

TEST_F(EntrySceneTest, TheWebBuildNeverFillsInARememberedLogin) {
    // Both halves of a remembered login are planted directly, under the keys the player itself
    // uses, so only the platform can be the reason the form stays empty.
    secrets->Store("password", PASSWORD);
    storage::PreferenceStore(configFolder / "preferences.json").SetString("username", "student1");
    engine::Application::SetPlatform(engine::RuntimePlatform::Web);
    StartPlayer();
    Press("LoginEntryButton");
    tw->Step();
    // The platform is a process-wide setting; left on Web, it would carry over into tests that run
    // later in the same process.
    engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
    EXPECT_EQ(Field("UsernameField")->GetText(), "");
    EXPECT_EQ(Field("PasswordField")->GetText(), "");
}

TEST_F(EntrySceneTest, ASiteThatDoesNotAnswerIsSaidAndTheSameLoginWorksOnceItIsBack) {
    moodle->Stop();
    LogIn("student1", PASSWORD, false);
    EXPECT_EQ(TextOf("LoginError"), "Could not connect to network.");
    EXPECT_EQ(Lock(), 0);
    EXPECT_TRUE(Shown("LoginButton")->GetComponent<ui::Button>()->IsInteractable());
    std::string error;
    ASSERT_TRUE(moodle->Start(error)) << error;
    // Nothing is typed again: the form has kept the name and password from the failed attempt. The
    // player was not restarted either, so it still uses the server address it was configured with.
    Press("LoginButton");
    EXPECT_TRUE(WaitFor([&] { return Shown("Module: Valve Basics") != nullptr; })) << TextOf("LoginError");
}

TEST_F(EntrySceneTest, TheBackKeyWaitsForTheCatalogueThenLogsOutAndTheNextVisitStartsAtTheMainScreen) {
    catalogueStatus = 200;
    // Set before the login, because a successful login goes straight on to request the catalogue.
    // While the answer is held, the lock stays at 1 and the back key has something to run into.
    holdCatalogue = true;
    LogIn("student1", PASSWORD, false);
    ASSERT_TRUE(WaitFor([&] { return Shown("ModuleSelectionScreen") != nullptr && Lock() == 1; }));
    BackKey();
    EXPECT_EQ(Showing(), "ModuleSelectionScreen") << "locked while the catalogue loads";
    EXPECT_TRUE(logs.Contains("Trying to go back when locked! lock: 1"));
    holdCatalogue = false;
    ASSERT_TRUE(WaitFor([&] { return Shown("Module: Valve Basics") != nullptr && Lock() == 0; }));

    // Back from a module lands a logged-in learner on the catalogue.
    AppController::Instance().SetAppState(core::AppState::EntryScreen);
    // The scene change needs a few frames before the screens can be read.
    tw->Step(3);
    EXPECT_EQ(Showing(), "ModuleSelectionScreen");

    Press("BackButton");
    EXPECT_EQ(Showing(), "MainScreen");
    EXPECT_EQ(AppController::Instance().GetUser(), nullptr);
    // The same state change as before, now with nobody logged in: the user decides whether the
    // entry scene opens on the catalogue or on the main screen.
    AppController::Instance().SetAppState(core::AppState::EntryScreen);
    tw->Step(3);
    EXPECT_EQ(Showing(), "MainScreen");
}

// The opener records what it was asked to open instead of starting a browser.
class SignupTest : public EntryTest {
  protected:
    // The script writes each argument it gets on a line of its own, so the file shows exactly what
    // was handed over, and an address split in two would appear as two lines.
    void SetUp() override {
        EntryTest::SetUp();
        opened = folders.Writable().parent_path() / "opened";
        fs::path opener = folders.Writable().parent_path() / "opener";
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete and no longer open for writing by the time it is run.
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + opened.string() + "'\n";
        ::chmod(opener.c_str(), 0755);
        engine::BrowserLauncher::SetOpenerProgram(opener.string());
    }
    void TearDown() override {
        // The opener is set for the whole process and points into this test's own folder, so it is
        // reset before the base class tears down.
        engine::BrowserLauncher::SetOpenerProgram({});
        EntryTest::TearDown();
    }
    std::string Opened() {
        // The opener runs as a separate process, so its file may appear late. This waits up to 200
        // times 10 ms, about two seconds; if the file never comes, the result is an empty string.
        for (int i = 0; i < 200 && !fs::exists(opened); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(opened);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path opened;
};

TEST_F(SignupTest, TheCreateAccountPanelOpensTheConfiguredSignUpPageInTheBrowser) {
    StartPlayer();
    Press("CreateAccountEntryButton");
    tw->Step();
    EXPECT_EQ(TextOf("SignupLink"), "https://moodle.example.org/login/signup.php/");
    Press("OpenSignupButton");
    EXPECT_EQ(Opened(), "https://moodle.example.org/login/signup.php/\n");
    EXPECT_EQ(TextOf("SignupStatus"), CreateAccountController::OPENED_TEXT);
}

// Two kinds of bad address are told apart. One with a scheme other than the web's leaves the
// button pressable, and the refusal comes on the press; a blank one disables the button from the
// start and shows its own status text.
TEST_F(SignupTest, AnAddressThatIsNotAWebPageIsNeverOpened) {
    struct Case {
        const char* line;
        const char* status;
        bool pressable;
    } cases[] = {
        {"signup-url: file:///etc/passwd\n", CreateAccountController::NOT_OPENED_TEXT, true},
        {"signup-url: javascript:alert(1)\n", CreateAccountController::NOT_OPENED_TEXT, true},
        {"signup-url: \n", CreateAccountController::NO_SIGNUP_TEXT, false},
    };
    for (const Case& c : cases) {
        StartPlayer(c.line);
        Press("CreateAccountEntryButton");
        tw->Step();
        EXPECT_EQ(Shown("OpenSignupButton")->GetComponent<ui::Button>()->IsInteractable(), c.pressable)
            << c.line;
        Press("OpenSignupButton");
        // Gives an opener started by mistake time to write its file, which would otherwise appear
        // only after the check below the loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(TextOf("SignupStatus"), c.status) << c.line;
    }
    // The cases share this one file and nothing deletes it between them, so a single check after
    // the loop covers all three.
    EXPECT_FALSE(fs::exists(opened)) << "nothing was handed to the opener";
    // The configured line has no slash at the end, yet the logged address does: one is added on
    // the way from the configuration to the launcher.
    EXPECT_TRUE(logs.Contains("Refusing to open 'file:///etc/passwd/' in the browser"));
}

}  // namespace
}  // namespace cueplay::screens::testing
