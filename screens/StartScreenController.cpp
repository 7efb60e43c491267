/*
 * Brings up a module's start screen: with a module already built it sets the buttons at once,
 * otherwise it loads one first. OnCreated registers the receiver for the page's module name, and
 * OnFirstFrame subscribes to the loaders, asks for the catalogue and starts LoadModuleRoutine.
 * That routine polls each frame until catalogue, name, suspend data and configuration are all
 * there, then hands the matching profile to ModuleLoader. The loaders' events finish the job,
 * through InitUI on success or FailStart on failure, whose retry runs the routine again.
 * _startingBundle ties the failure events to this screen's own request.
 */
#include "screens/StartScreenController.h"

#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/web/PageBridge.h"
#include "scoring/SuspendData.h"

namespace cueplay::screens {

using core::AppController;
using core::AppProgress;
using core::AppState;

namespace {

// Per world: the live start screen and the module the command line names.
struct StartScreenSlot {
    engine::Handle<StartScreenController> instance;
    std::string suppliedModuleName;
    std::string suppliedModuleType;
    std::string suppliedModuleRegion;
    std::function<void(const std::string&)> onStartFailed;
};

StartScreenSlot& Slot() {
    // Dereferences the current world unchecked, so a world must exist; callers that may run
    // without one test World::Current() first.
    return engine::World::Current()->Service<StartScreenSlot>();
}

const char* Bool(bool b) {
    return b ? "True" : "False";
}

}  // namespace

StartScreenController* StartScreenController::Instance() {
    return engine::World::Current() ? Slot().instance.Get() : nullptr;
}

void StartScreenController::SetSuppliedModuleName(const std::string& moduleName,
                                                  const std::string& moduleType,
                                                  const std::string& moduleRegion) {
    // Kept in the world's slot and not in a screen, so the values can be set before a
    // StartScreenController exists.
    Slot().suppliedModuleName = moduleName;
    Slot().suppliedModuleType = moduleType;
    Slot().suppliedModuleRegion = moduleRegion;
}

void StartScreenController::SetStartFailedHandler(std::function<void(const std::string&)> handler) {
    Slot().onStartFailed = std::move(handler);
}

void StartScreenController::SetElements(const Elements& e) {
    _instructionsButton = e.instructionsButton;
    _trainingButton = e.trainingButton;
    _testingButton = e.testingButton;
    _achievementsButton = e.achievementsButton;
    _certificateButton = e.certificateButton;
    _loadingScreen = e.loadingScreen;
    _moduleNameLabel = e.moduleNameLabel;
    engine::Handle<StartScreenController> self(this);
    auto bind = [self](const engine::Handle<ui::Button>& button, void (StartScreenController::*fn)()) {
        if (button)
            button->OnClick.Subscribe([self, fn] {
                if (self)
                    (self.Get()->*fn)();
            });
    };
    bind(_instructionsButton, &StartScreenController::OnInstructionsButtonClick);
    bind(_trainingButton, &StartScreenController::OnTrainingButtonClick);
    bind(_testingButton, &StartScreenController::OnTestingButtonClick);
}

void StartScreenController::OnCreated() {
    Slot().instance = this;
    // Registered here so the receiver exists before OnFirstFrame tells the page onAppStarted().
    // The callback holds a raw this, so OnDestroyed has to unregister it.
    if (web::PageBridge* page = web::PageBridge::Instance())
        _pageReceiver = page->Register(PAGE_OBJECT_NAME, "SetModuleName",
                                       [this](const std::string& name) { SetModuleName(name); });
}

void StartScreenController::SetShown(const engine::Handle<ui::Button>& button, bool shown) {
    if (button)
        button->GetObject()->SetActive(shown);
}

void StartScreenController::SetInteractable(const engine::Handle<ui::Button>& button, bool interactable) {
    if (button)
        button->SetInteractable(interactable);
}

void StartScreenController::OnFirstFrame() {
    SetShown(_instructionsButton, false);
    SetShown(_certificateButton, false);
    // With a module in place no loading or subscription is needed; _subscribed stays false and
    // OnDestroyed leaves the loaders alone.
    if (AppController::Instance().GetModule()) {
        InitUI();
        return;
    }
    DisableAllButtons();
    const bool web = engine::Application::Platform() == engine::RuntimePlatform::Web;
    std::string supplied = Slot().suppliedModuleName;
    // Off the web the name has to be supplied beforehand, so without one the screen stops here
    // with its buttons disabled.
    if (!web && supplied.empty()) {
        engine::Log::Error("Module not loaded on standalone platform.");
        engine::Log::Error("Did you use the Module scene as the startup scene?.");
        return;
    }
    if (web) {
        if (web::PageBridge* page = web::PageBridge::Instance())
            page->Evaluate("onAppStarted()");
    } else {
        // A supplied name is compared with BundleName, one sent by the page with DisplayName.
        _nameIsBundleName = true;
        SetModuleName(supplied);
    }
    // The overlay covers the screen from the first frame: nothing can be pressed before the module
    // is built.
    if (_loadingScreen)
        _loadingScreen->EnableLoading(nullptr);
    // Subscribing comes before Initialize so that an answer given during that call is not missed.
    SubscribeToLoaders();
    if (auto* content = loading::ContentLoader::Instance())
        content->Initialize(std::nullopt);
    if (!scoring::SuspendData::Instance())
        scoring::SuspendData::InitializeDefault();
    StartRoutine(LoadModuleRoutine());
}

void StartScreenController::SubscribeToLoaders() {
    engine::Handle<StartScreenController> self(this);
    auto* loader = loading::ModuleLoader::Instance();
    auto* content = loading::ContentLoader::Instance();
    // All or nothing: unless both loaders exist nothing is subscribed, so _subscribed stands for
    // all four ids being valid.
    if (!loader || !content)
        return;
    _subscribed = true;
    _moduleStartedSub = loader->OnModuleStarted.Subscribe([self](loading::ModuleLoader&, auto) {
        if (!self)
            return;
        // Cleared on success, so a later failure of the same bundle no longer matches and cannot
        // put the error over a started module.
        self->_startingBundle.reset();
        if (self->_loadingScreen)
            self->_loadingScreen->HideScreen();
        self->InitUI();
    });
    _moduleFailedSub = loader->OnModuleFailed.Subscribe([self](loading::ModuleLoader&, auto args) {
        // An empty _startingBundle equals no name, so failures of modules this screen did not ask
        // for, or no longer waits for, are ignored.
        if (self && self->_startingBundle == args.Profile.BundleName)
            self->FailStart(args.Error);
    });
    _contentInitializedSub = content->OnInitialized.Subscribe([self](loading::ContentLoader&, auto args) {
        if (!self)
            return;
        if (args.Success)
            self->_catalogueError.reset();
        else
            self->_catalogueError =
                args.Error.empty() ? std::string("the catalogue could not be read") : args.Error;
    });
    _contentDownloadedSub =
        content->OnContentDownloaded.Subscribe([self](loading::ContentLoader&, auto args) {
            // A finished download needs no action here, as OnModuleStarted reports the end result;
            // only a failure for the awaited bundle counts.
            if (!self || args.Success || !args.Profile || self->_startingBundle != args.Profile->BundleName)
                return;
            self->FailStart("The content of the module '" + args.Profile->DisplayName +
                            "' could not be fetched: " + args.Error);
        });
}

void StartScreenController::OnDestroyed() {
    if (_pageReceiver)
        if (web::PageBridge* page = web::PageBridge::Instance())
            page->Unregister(_pageReceiver);
    if (_subscribed) {
        if (auto* loader = loading::ModuleLoader::Instance()) {
            loader->OnModuleStarted.Unsubscribe(_moduleStartedSub);
            loader->OnModuleFailed.Unsubscribe(_moduleFailedSub);
        }
        if (auto* content = loading::ContentLoader::Instance()) {
            content->OnInitialized.Unsubscribe(_contentInitializedSub);
            content->OnContentDownloaded.Unsubscribe(_contentDownloadedSub);
        }
    }
    // The slot is emptied only while it still names this screen, so a newer screen that has
    // registered itself is kept.
    if (engine::World::Current() && Slot().instance.Get() == this)
        Slot().instance = nullptr;
}

void StartScreenController::FailStart(const std::string& reason) {
    // Reset first, so a second failure event for the same start is ignored: a failed download
    // followed by a failed module reports once.
    _startingBundle.reset();
    engine::Log::Error("The module could not be started: " + reason);
    ShowErrorWithRetry(reason);
    if (engine::World::Current() && Slot().onStartFailed)
        Slot().onStartFailed(reason);
}

void StartScreenController::ShowErrorWithRetry(const std::optional<std::string>& reason) {
    if (!_loadingScreen)
        return;
    engine::Handle<StartScreenController> self(this);
    _loadingScreen->EnableError(
        [self] {
            if (self)
                self->RetryLoad();
        },
        reason);
}

// Builds the tail of the error message, adding a display name only where it differs. Bundle "a"
// shown as "Alpha" and bundle "b" shown as "b" give "It offers: a (Alpha), b."
std::string StartScreenController::OfferedModules() const {
    auto* content = loading::ContentLoader::Instance();
    if (!content || content->ModuleProfiles().empty())
        return "It offers no modules.";
    std::string list;
    for (const auto& profile : content->ModuleProfiles()) {
        if (!list.empty())
            list += ", ";
        list += profile.BundleName;
        if (profile.DisplayName != profile.BundleName)
            list += " (" + profile.DisplayName + ")";
    }
    return "It offers: " + list + ".";
}

void StartScreenController::InitUI() {
    core::ConfigFile* config = core::ConfigFile::Instance();
    bool certs = config && config->CertsEnabled;
    bool instructions = config && config->InstructionsEnabled;
    engine::Log::Info(std::string("Certs enabled: ") + Bool(certs) + ", Instructions: " + Bool(instructions));
    SetShown(_certificateButton, certs);
    SetShown(_instructionsButton, instructions);
    AppController& app = AppController::Instance();
    // The thresholds use the value SetAppProgress returns, not the one passed in. The comparisons
    // are strict: a returned TrainingCompleted leaves the certificate button disabled, and only a
    // value above it enables that button.
    AppProgress progress = app.SetAppProgress(AppProgress::TrainingCompleted);
    SetInteractable(_instructionsButton, true);
    SetInteractable(_achievementsButton, true);
    SetInteractable(_trainingButton, progress > AppProgress::Initial);
    SetInteractable(_testingButton, progress > AppProgress::InstructionsCompleted);
    SetInteractable(_certificateButton, progress > AppProgress::TrainingCompleted);
    if (_moduleNameLabel && app.GetModule())
        _moduleNameLabel->SetText(app.GetModule()->Name());
}

void StartScreenController::DisableAllButtons() {
    for (auto* b :
         {&_instructionsButton, &_trainingButton, &_testingButton, &_achievementsButton, &_certificateButton})
        SetInteractable(*b, false);
}

void StartScreenController::OnInstructionsButtonClick() {
    // Disabled before the state change, so a second press cannot request another state while the
    // first takes effect. The training and testing handlers keep the same order.
    DisableAllButtons();
    AppController::Instance().SetAppState(AppState::Instructions);
}

void StartScreenController::OnTrainingButtonClick() {
    DisableAllButtons();
    AppController::Instance().SetAppState(AppState::Training);
}

void StartScreenController::OnTestingButtonClick() {
    DisableAllButtons();
    AppController::Instance().SetAppState(AppState::Testing);
}

void StartScreenController::OnFrame() {
    if (!engine::Input::GetEscapeDown())
        return;
    // The handler goes first: when it returns true the key is used up and the screen stays.
    if (_backKeyHandler && _backKeyHandler())
        return;
    Back();
}

void StartScreenController::Back() {
    AppController& app = AppController::Instance();
    if (!app.IsLocked())
        app.SetAppState(AppState::EntryScreen);
}

void StartScreenController::SetModuleName(const std::string& moduleName) {
    engine::Log::Info("Got module name: " + moduleName);
    // Only stored: the routine picks it up on a later pass, and an empty name counts as not yet
    // received.
    _moduleName = moduleName;
}

void StartScreenController::RetryLoad() {
    // The old error has to go first, or the new routine would fail on it in its first pass while
    // the catalogue is still being read. Name and subscriptions are kept from the first try.
    _catalogueError.reset();
    if (auto* content = loading::ContentLoader::Instance())
        content->Initialize(std::nullopt);
    StartRoutine(LoadModuleRoutine());
}

engine::Routine StartScreenController::LoadModuleRoutine() {
    if (_loadingScreen)
        _loadingScreen->EnableLoading(nullptr);
    _loadingTimer = LOAD_TIMEOUT;
    while (true) {
        // Looked up anew on each pass, so a loader or configuration that appears late is still
        // found.
        auto* content = loading::ContentLoader::Instance();
        core::ConfigFile* config = core::ConfigFile::Instance();
        bool contentReady = content && content->IsReady();
        bool haveName = !_moduleName.empty();
        bool haveSusData = scoring::SuspendData::Instance() != nullptr;
        bool configLoaded = config && config->IsLoaded();
        // A catalogue that is ready outweighs a recorded error, so the start goes on with it.
        if (_catalogueError && !contentReady) {
            FailStart("The module catalogue could not be read from the content host: " + *_catalogueError);
            co_return;
        }
        if (contentReady && haveName && haveSusData && configLoaded) {
            for (const auto& profile : content->ModuleProfiles()) {
                if ((_nameIsBundleName ? profile.BundleName : profile.DisplayName) == _moduleName) {
                    // A copy, so the supplied type and region change this start only and not the
                    // catalogue.
                    loading::ModuleProfile chosen = profile;
                    if (_nameIsBundleName && !Slot().suppliedModuleType.empty())
                        chosen.ModuleType = Slot().suppliedModuleType;
                    if (_nameIsBundleName && !Slot().suppliedModuleRegion.empty())
                        chosen.ModuleRegion = Slot().suppliedModuleRegion;
                    // Set before PlayModule, since the failure handlers compare against it and an
                    // event raised during that call must already match.
                    _startingBundle = chosen.BundleName;
                    if (auto* loader = loading::ModuleLoader::Instance())
                        loader->PlayModule(chosen, _loadingScreen.Get());
                    co_return;
                }
            }
            engine::Log::Error("Could not find module with BundleName: " + _moduleName);
            // Waiting on would never end: the catalogue has been read and does not name it.
            FailStart("The content host does not offer the module '" + _moduleName + "'. " +
                      OfferedModules());
            co_return;
        }
        // Counts down in frame time and gives up on the first pass at or below zero: with 0.02 s
        // left and frames of 0.016 s it goes to 0.004, then -0.012, and the pass after that shows
        // the error.
        if (_loadingTimer > 0) {
            _loadingTimer -= engine::Time::DeltaTime();
        } else {
            engine::Log::Info("Still loading..");
            if (!contentReady)
                engine::Log::Info("Content loader not ready");
            if (!haveName)
                engine::Log::Info("Module name not received");
            if (!haveSusData)
                engine::Log::Info("Did not get sus data");
            ShowErrorWithRetry(std::nullopt);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

}  // namespace cueplay::screens
