#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/loading/ContentLoadArgs.h"
#include "content/loading/ModuleProfile.h"
#include "content/loading/modules/ModuleLoadArgs.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/render/Texture.h"
#include "screens/ModuleSelectButton.h"
#include "screens/overlay/ConnectionScreenController.h"

namespace cueplay::screens {

// The module catalogue of the entry scene: one button per module the learner's course offers,
// marked as on this computer or not; a tap downloads a module's content (with its progress and a
// cancel button on the loading overlay) or, once it is here, prepares the LMS course for it, has
// the module built and opens the module screen. The navigation lock is held while any of it runs.
class ModuleSelectionController : public engine::Component {
  public:
    static constexpr const char* STARTING_TEXT = "Starting module...";
    static constexpr const char* DOWNLOADING_TEXT = "Downloading content...";

    struct Elements {
        engine::Object* moduleButtonParent = nullptr;
        engine::Object* moduleButtonPrefab = nullptr;  // an inactive object carrying a ModuleSelectButton
        ConnectionScreenController* connectionScreen = nullptr;
        // The pictures of the two button states, until a skin hands over its own.
        std::shared_ptr<render::Sprite> downloadSprite;
        std::shared_ptr<render::Sprite> playSprite;
    };
    void SetElements(const Elements& elements);

    void StartLoadingModule(const loading::ModuleProfile& data, bool isCached);
    void ClearCache();
    void RetryInitialize();

    const std::vector<engine::Handle<ModuleSelectButton>>& Buttons() const { return _buttons; }

  protected:
    void OnFirstFrame() override;
    void OnDestroyed() override;

  private:
    engine::Routine LoadModuleRoutine(loading::ModuleProfile data, bool isCached);
    void OnInitialized(const loading::ContentLoadArgs& e);
    void OnContentDownload(const loading::ContentLoadArgs& e);
    void OnModuleDownloaded(const loading::ModuleLoadArgs& e);
    void OnModuleStarted(const loading::ModuleLoadArgs& e);
    void OnModuleFailed(const loading::ModuleLoadArgs& e);
    void DoLoadComplete(bool success, const std::optional<loading::ModuleProfile>& profile,
                        const std::string& error);
    void DoModuleSelectError(const std::optional<loading::ModuleProfile>& profile,
                             const std::optional<std::string>& error);
    void RetryContentDownload();
    void OnCancelClicked();
    void ShowLoading(const std::string& label, bool cancellable);

    engine::Handle<engine::Object> _moduleButtonParent;
    engine::Handle<engine::Object> _moduleButtonPrefab;
    engine::Handle<ConnectionScreenController> _connectionScreen;
    std::shared_ptr<render::Sprite> _downloadSprite;
    std::shared_ptr<render::Sprite> _playSprite;
    std::vector<engine::Handle<ModuleSelectButton>> _buttons;
    bool _contentLoaded = false;
    // A content request of this screen has been answered (either way); ends a waiting routine.
    bool _contentAnswered = false;

    struct Subscriptions {
        int initialized = 0, contentDownloaded = 0, moduleDownloaded = 0, moduleStarted = 0, moduleFailed = 0;
    } _subs;
    bool _subscribed = false;
};

}  // namespace cueplay::screens
