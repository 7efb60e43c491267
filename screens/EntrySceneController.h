#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"

namespace cueplay::screens {

// Runs "EntryScene": decides which of its three screens is shown (the main screen with the entry
// buttons, the account screen with its login and create-account panels, the module catalogue) and
// takes the back key there. Logging in and choosing a module belong to the screens' own
// controllers; this one only switches between them.
class EntrySceneController : public engine::Component {
  public:
    struct Elements {
        engine::Object* mainScreen = nullptr;
        engine::Object* accountScreen = nullptr;
        engine::Object* loginContent = nullptr;
        engine::Object* createContent = nullptr;
        engine::Object* moduleSelectionScreen = nullptr;
    };
    void SetElements(const Elements& elements);

    void ShowMainScreen();
    void ShowLoginScreen();
    void ShowCreateScreen();
    void ShowModuleSelectionScreen();
    // Account → main; catalogue → main, logging the learner out. Nothing while the navigation lock
    // is held or on the main screen.
    void Back();

    engine::Object* ActiveScreen() const { return _activeScreen.Get(); }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void Activate(const engine::Handle<engine::Object>& screen);
    static void SetShown(const engine::Handle<engine::Object>& object, bool shown);

    engine::Handle<engine::Object> _mainScreen;
    engine::Handle<engine::Object> _accountScreen;
    engine::Handle<engine::Object> _loginContent;
    engine::Handle<engine::Object> _createContent;
    engine::Handle<engine::Object> _moduleSelectionScreen;
    engine::Handle<engine::Object> _activeScreen;
};

}  // namespace cueplay::screens
