/*
 * Builds the module catalogue and runs downloads and starts from it. RetryInitialize asks the
 * content loader for the modules, and OnInitialized answers by making one button for each profile.
 * A tap comes back through StartLoadingModule: a cached module opens its LMS course and is then
 * played, any other is downloaded. Results arrive as loader events, which update the buttons and
 * the connection screen. The navigation lock is taken in one method and released in another, so a
 * change to either path must keep the two in step.
 */
#include "screens/ModuleSelectionController.h"

#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "scoring/SuspendData.h"
#include "skin/EntrySceneSkin.h"
#include "skin/base/UISkin.h"

namespace cueplay::screens {

using core::AppController;
using loading::ContentLoader;
using loading::ModuleLoader;
using loading::ModuleProfile;

void ModuleSelectionController::SetElements(const Elements& e) {
    _moduleButtonParent = e.moduleButtonParent;
    _moduleButtonPrefab = e.moduleButtonPrefab;
    _connectionScreen = e.connectionScreen;
    _downloadSprite = e.downloadSprite;
    _playSprite = e.playSprite;
}

void ModuleSelectionController::OnFirstFrame() {
    engine::Handle<ModuleSelectionController> self(this);
    // Each subscription's result is kept, because OnDestroyed needs it to unsubscribe. The
    // handlers test their handle before calling into the controller.
    if (ModuleLoader* modules = ModuleLoader::Instance()) {
        _subs.moduleDownloaded = modules->OnModuleDownloaded.Subscribe([self](ModuleLoader&, auto e) {
            if (self)
                self->OnModuleDownloaded(e);
        });
        _subs.moduleStarted = modules->OnModuleStarted.Subscribe([self](ModuleLoader&, auto e) {
            if (self)
                self->OnModuleStarted(e);
        });
        _subs.moduleFailed = modules->OnModuleFailed.Subscribe([self](ModuleLoader&, auto e) {
            if (self)
                self->OnModuleFailed(e);
        });
    }
    if (ContentLoader* content = ContentLoader::Instance()) {
        _subs.initialized = content->OnInitialized.Subscribe([self](ContentLoader&, auto e) {
            if (self)
                self->OnInitialized(e);
        });
        _subs.contentDownloaded = content->OnContentDownloaded.Subscribe([self](ContentLoader&, auto e) {
            if (self)
                self->OnContentDownload(e);
        });
    }
    // Set before the first request, and even when a loader is absent. It tells OnDestroyed that
    // the first frame was reached; without it there is nothing to unsubscribe.
    _subscribed = true;
    RetryInitialize();
}

void ModuleSelectionController::OnDestroyed() {
    if (!_subscribed)
        return;
    if (ModuleLoader* modules = ModuleLoader::Instance()) {
        modules->OnModuleDownloaded.Unsubscribe(_subs.moduleDownloaded);
        modules->OnModuleStarted.Unsubscribe(_subs.moduleStarted);
        modules->OnModuleFailed.Unsubscribe(_subs.moduleFailed);
    }
    if (ContentLoader* content = ContentLoader::Instance()) {
        content->OnInitialized.Unsubscribe(_subs.initialized);
        content->OnContentDownloaded.Unsubscribe(_subs.contentDownloaded);
    }
}

void ModuleSelectionController::ShowLoading(const std::string& label, bool cancellable) {
    if (!_connectionScreen)
        return;
    engine::Handle<ModuleSelectionController> self(this);
    // Stays empty when the operation cannot be cancelled, and is passed on like that.
    ConnectionScreenController::Action cancel;
    if (cancellable)
        cancel = [self] {
            if (self)
                self->OnCancelClicked();
        };
    if (label.empty())
        _connectionScreen->EnableLoading(std::move(cancel));
    else
        _connectionScreen->EnableLoading(label, std::move(cancel));
}

void ModuleSelectionController::RetryInitialize() {
    // Released at the top of OnInitialized. That is why the branch without a loader calls
    // OnInitialized itself and does not simply return: the lock would stay held and the loading
    // screen would stay up.
    AppController::Instance().IncLock();
    ShowLoading({}, false);
    ContentLoader* content = ContentLoader::Instance();
    if (!content) {
        OnInitialized(loading::ContentLoadArgs(false, "No content loader."));
        return;
    }
    lms::MobileMoodleCommunicator* communicator = lms::MobileMoodleCommunicator::Instance();
    // Without a communicator this stays std::nullopt, which the loader can tell apart from a list
    // with no modules in it.
    std::optional<std::vector<loading::Scorm>> scorms;
    if (communicator)
        scorms = communicator->AvailableModules();
    content->Initialize(std::move(scorms));
}

void ModuleSelectionController::OnInitialized(const loading::ContentLoadArgs& e) {
    AppController::Instance().DecLock();
    engine::Handle<ModuleSelectionController> self(this);
    // A failed answer leaves the existing buttons in place and offers a retry. That retry takes
    // the lock again, so each round has its own pair of calls.
    if (!e.Success) {
        if (_connectionScreen)
            _connectionScreen->EnableError(
                [self] {
                    if (self)
                        self->RetryInitialize();
                },
                std::nullopt);
        return;
    }
    if (_connectionScreen)
        _connectionScreen->HideScreen();
    // The catalogue may be answered again (a retry, another screen asking): the old buttons go.
    for (auto& old : _buttons)
        if (old)
            GetWorld().Destroy(old->GetObject());
    // Destroying the objects does not shorten the vector. Without this the old entries would
    // remain in front of the new ones.
    _buttons.clear();
    ContentLoader* content = ContentLoader::Instance();
    if (!content || !_moduleButtonPrefab || !_moduleButtonParent)
        return;
    for (const ModuleProfile& profile : content->ModuleProfiles()) {
        engine::Object* object = GetWorld().Clone(_moduleButtonPrefab.Get(), _moduleButtonParent.Get());
        object->SetName("Module: " + profile.DisplayName);
        // The clone is switched on explicitly, so the template itself can stay hidden in the
        // scene.
        object->SetActive(true);
        auto* button = object->GetComponent<ModuleSelectButton>();
        if (!button)
            continue;
        // Decides more than the picture: the button hands this value back on a tap, and
        // LoadModuleRoutine chooses between playing and downloading by it.
        bool cached = content->IsBundleCached(profile);
        engine::Log::Info("Module offered: " + profile.DisplayName +
                          (cached ? " (on this computer)" : " (not downloaded)"));
        // The skin's pictures for the two states replace the design's, both or neither, so the two
        // states never come from two different looks.
        const skin::UITextures& look = skin::UISkin::Skin();
        if (look.DownloadModuleButton && look.PlayModuleButton)
            button->SetSprites(look.DownloadModuleButton, look.PlayModuleButton);
        else
            button->SetSprites(_downloadSprite, _playSprite);
        if (skin::EntrySceneSkin* skinner = skin::EntrySceneSkin::Instance())
            skinner->SkinModuleSelectionButton(*object);
        button->InitButton(this, profile, cached);
        _buttons.emplace_back(button);
    }
    if (_buttons.empty())
        engine::Log::Warning("The catalogue offers no module of this course.");
}

void ModuleSelectionController::StartLoadingModule(const ModuleProfile& data, bool isCached) {
    StartRoutine(LoadModuleRoutine(data, isCached));
}

// The profile is taken by value because the caller passes a reference to a button's own field. The
// catalogue can be rebuilt while this routine waits, and that would destroy the button.
engine::Routine ModuleSelectionController::LoadModuleRoutine(ModuleProfile data, bool isCached) {
    // For a download, or when the course cannot be opened, DoLoadComplete releases this lock.
    AppController::Instance().IncLock();
    // Cleared before the request goes out; an answer left from an earlier download would end the
    // wait below at once.
    _contentAnswered = false;
    if (isCached) {
        ShowLoading(STARTING_TEXT, false);
        lms::MobileMoodleCommunicator* communicator = lms::MobileMoodleCommunicator::Instance();
        // Even a module stored on this computer needs the site first: its course has to be
        // initialised before it is played. A missing communicator is treated like a failed
        // connection.
        if (communicator)
            co_await communicator->InitCourseRoutine(data.DisplayName);
        if (communicator && communicator->CourseInitialized()) {
            // The stored progress is only logged here; its absence does not stop the module from
            // starting.
            if (scoring::SuspendData* stored = scoring::SuspendData::Instance())
                engine::Log::Info("Progress read from the site: " +
                                  core::ToString(static_cast<core::AppProgress>(stored->Progress)) +
                                  ", attempts: " + std::to_string(stored->NumAttempts));
            if (ModuleLoader* modules = ModuleLoader::Instance())
                modules->PlayModule(data, _connectionScreen.Get());
            co_return;
        }
        engine::Log::Error("Could not connect to moodle");
        // Releases the lock and makes the tapped button clickable again by way of
        // DoModuleSelectError.
        DoLoadComplete(false, data, "Error connecting to Moodle");
        engine::Handle<ModuleSelectionController> self(this);
        if (_connectionScreen)
            _connectionScreen->EnableError(
                [self] {
                    if (self)
                        self->RetryContentDownload();
                },
                std::nullopt);
        co_return;
    }
    // Only a download can be cancelled; the loading screens for the catalogue and for a start pass
    // false.
    ShowLoading(DOWNLOADING_TEXT, true);
    engine::Log::Info("Downloading the content of " + data.DisplayName);
    if (ModuleLoader* modules = ModuleLoader::Instance())
        modules->DownloadModule(data, _connectionScreen.Get());
    // The download's outcome arrives through the loaders' events; this routine only lives as long
    // as the request, so the learner can tap again when it has been answered.
    while (!_contentLoaded && !_contentAnswered)
        co_await engine::NextFrame{};
}

void ModuleSelectionController::OnContentDownload(const loading::ContentLoadArgs& e) {
    // Set on failure as well as on success, so the waiting routine ends either way. _contentLoaded
    // is set only by OnModuleDownloaded.
    _contentAnswered = true;
    DoLoadComplete(e.Success, e.Profile, e.Error);
}

void ModuleSelectionController::DoLoadComplete(bool success, const std::optional<ModuleProfile>& profile,
                                               const std::string& error) {
    AppController::Instance().DecLock();
    if (success) {
        if (_connectionScreen)
            _connectionScreen->HideScreen();
        return;
    }
    // An empty error text becomes std::nullopt, the value the other callers pass when they have no
    // detail to show.
    DoModuleSelectError(profile, error.empty() ? std::nullopt : std::optional<std::string>(error));
}

void ModuleSelectionController::DoModuleSelectError(const std::optional<ModuleProfile>& profile,
                                                    const std::optional<std::string>& error) {
    engine::Handle<ModuleSelectionController> self(this);
    if (_connectionScreen)
        _connectionScreen->EnableError(
            [self] {
                if (self)
                    self->RetryContentDownload();
            },
            error);
    ContentLoader* content = ContentLoader::Instance();
    for (auto& button : _buttons) {
        // Buttons are matched by profile, since the events carry no button. Without a profile only
        // the connection screen changes, and the buttons stay as they are.
        if (!button || !profile || !(button->Profile() == *profile))
            continue;
        // A copy that no longer opens has been forgotten by the loader: offer it for download again.
        if (content && button->IsCached() && !content->IsBundleCached(*profile))
            button->UpdateCached(false);
        // Undoes the Disable made by the tap. UpdateCached does this too, but it runs only when a
        // stored copy was lost.
        button->Enable();
    }
}

// Starts no download itself. It removes the error and resets the flag; the next attempt begins
// when the learner taps a module, which DoModuleSelectError has made clickable again.
void ModuleSelectionController::RetryContentDownload() {
    if (_connectionScreen)
        _connectionScreen->HideScreen();
    _contentLoaded = false;
}

// Only passes the request to the loader. The lock and the loading screen are left alone here and
// are dealt with in DoLoadComplete once the download is answered.
void ModuleSelectionController::OnCancelClicked() {
    if (ModuleLoader* modules = ModuleLoader::Instance())
        modules->CancelDownload();
}

void ModuleSelectionController::OnModuleDownloaded(const loading::ModuleLoadArgs& e) {
    // Lets LoadModuleRoutine finish waiting. The matching button then changes to its play state
    // and accepts taps again, so the next tap starts the module.
    _contentLoaded = true;
    for (auto& button : _buttons)
        if (button && button->Profile() == e.Profile)
            button->UpdateCached(true);
}

// A successful start moves the application to the module screen; a failed one goes the same way as
// OnModuleFailed, with no error text.
void ModuleSelectionController::OnModuleStarted(const loading::ModuleLoadArgs& e) {
    engine::Log::Info("Module started");
    if (e.Success)
        AppController::Instance().SetAppState(core::AppState::ModuleScreen);
    else
        DoModuleSelectError(e.Profile, std::nullopt);
}

// Goes directly to the error display and not through DoLoadComplete, so the navigation lock is not
// changed here.
void ModuleSelectionController::OnModuleFailed(const loading::ModuleLoadArgs& e) {
    DoModuleSelectError(e.Profile, std::nullopt);
}

void ModuleSelectionController::ClearCache() {
    ContentLoader* content = ContentLoader::Instance();
    // When the cache cannot be cleared the buttons keep their state, so they go on offering the
    // stored copies.
    if (!content || !content->ClearCache()) {
        engine::Log::Error("Unable to clear cache");
        return;
    }
    engine::Log::Info("Cleared cache!");
    // Every remaining button goes back to offering a download. UpdateCached also turns its click
    // handling on, even if it was off before.
    for (auto& button : _buttons)
        if (button)
            button->UpdateCached(false);
}

}  // namespace cueplay::screens
