#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::screens {

// The module screen: the loaded module's name and its modes (instructions, training, testing),
// with the achievements and certificate buttons, shown and enabled from the configuration and the
// learner's progress. When no module has been built yet and one is supplied from outside (the
// hosting page in the web build, the command line's content host elsewhere), it waits for the
// catalogue, the name, the suspend data and the configuration, then starts that module itself.
class StartScreenController : public engine::Component {
  public:
    static constexpr float LOAD_TIMEOUT = 10.0f;
    // The name the hosting page addresses the start screen by ("StartScreenController.SetModuleName").
    static constexpr const char* PAGE_OBJECT_NAME = "StartScreenController";

    struct Elements {
        ui::Button* instructionsButton = nullptr;
        ui::Button* trainingButton = nullptr;
        ui::Button* testingButton = nullptr;
        ui::Button* achievementsButton = nullptr;
        ui::Button* certificateButton = nullptr;
        ConnectionScreenController* loadingScreen = nullptr;
        ui::Text* moduleNameLabel = nullptr;
    };
    void SetElements(const Elements& elements);

    static StartScreenController* Instance();

    // Off the web build, a module named before the start screen opens is started by it as the
    // hosting page's would be (the command line's --module); that name is the module's bundle name.
    // A type or region given with it replaces the catalogue's for that module.
    static void SetSuppliedModuleName(const std::string& moduleName, const std::string& moduleType = {},
                                      const std::string& moduleRegion = {});
    // Told, with the reason the learner sees, each time the start-up of a module named from outside
    // fails (the catalogue cannot be read, the module is not offered, its content cannot be fetched
    // or built). The screen shows the reason with a retry button either way.
    static void SetStartFailedHandler(std::function<void(const std::string& reason)> handler);

    // Panels shown over the start screen (the score and certificate screens) take the back key
    // first: when the handler answers true it has used the key and the start screen stays.
    void SetBackKeyHandler(std::function<bool()> handler) { _backKeyHandler = std::move(handler); }

    void OnInstructionsButtonClick();
    void OnTrainingButtonClick();
    void OnTestingButtonClick();
    void Back();
    void SetModuleName(const std::string& moduleName);

  protected:
    void OnCreated() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

  private:
    void InitUI();
    void DisableAllButtons();
    void RetryLoad();
    void SubscribeToLoaders();
    void FailStart(const std::string& reason);
    // The error form with `reason` (none: the designed text) and a retry that starts over.
    void ShowErrorWithRetry(const std::optional<std::string>& reason);
    std::string OfferedModules() const;
    engine::Routine LoadModuleRoutine();
    static void SetShown(const engine::Handle<ui::Button>& button, bool shown);
    static void SetInteractable(const engine::Handle<ui::Button>& button, bool interactable);

    engine::Handle<ui::Button> _instructionsButton;
    engine::Handle<ui::Button> _trainingButton;
    engine::Handle<ui::Button> _testingButton;
    engine::Handle<ui::Button> _achievementsButton;
    engine::Handle<ui::Button> _certificateButton;
    engine::Handle<ConnectionScreenController> _loadingScreen;
    engine::Handle<ui::Text> _moduleNameLabel;
    std::string _moduleName;
    float _loadingTimer = 0.0f;
    int _moduleStartedSub = 0;
    int _moduleFailedSub = 0;
    int _contentInitializedSub = 0;
    int _contentDownloadedSub = 0;
    bool _subscribed = false;
    std::function<bool()> _backKeyHandler;
    int _pageReceiver = 0;
    // The supplied name is a bundle name (the command line), not a display name (the page).
    bool _nameIsBundleName = false;
    std::optional<std::string> _catalogueError;
    // The module asked for, while its content is fetched and built.
    std::optional<std::string> _startingBundle;
};

}  // namespace cueplay::screens
