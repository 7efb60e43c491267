#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/loading/ModuleProfile.h"
#include "content/loading/modules/Module.h"
#include "content/loading/modules/ModuleLoadArgs.h"
#include "content/schema/LessonSection.h"
#include "platform/engine/Event.h"
#include "platform/engine/SingleInstance.h"

namespace cueplay::screens {
class ConnectionScreenController;
}

namespace cueplay::loading {

// Turns a chosen module into something playable: has the content loader fetch and open its bundle,
// reads the lesson "AllSteps_Nodes.xml" and every step document, builds one activity per lesson
// node, and stores the Module in the application controller. One live instance that survives scene
// changes (the instructions screen reads the lesson after the module screen has gone).
class ModuleLoader : public engine::SingleInstance<ModuleLoader> {
  public:
    static constexpr const char* LESSON_ASSET = "AllSteps_Nodes.xml";

    using Args = const ModuleLoadArgs&;
    // The module's bundle is on the device and open.
    engine::Event<ModuleLoader&, Args> OnModuleDownloaded;
    // The module has been built and stored in the application controller.
    engine::Event<ModuleLoader&, Args> OnModuleStarted;
    // The module's bundle was opened but the module could not be built from it (the reason is
    // logged and in Error), so the screen that asked can say so instead of waiting on.
    engine::Event<ModuleLoader&, Args> OnModuleFailed;

    // The lesson of the module last read; null before the first.
    const XMLSchema::LessonSection* AllSteps() const { return _allSteps.get(); }

    // Progress of a download goes to `loadingScreen` (which may be null).
    void DownloadModule(const ModuleProfile& profile, screens::ConnectionScreenController* loadingScreen);
    void PlayModule(const ModuleProfile& profile, screens::ConnectionScreenController* loadingScreen);
    void CancelDownload();

    // Builds the module of `profile` from the open bundle and stores it; on any error (logged) no
    // module is stored and none is returned. PlayModule's completion.
    std::shared_ptr<Module> BuildModule(const ModuleProfile& profile);

    // The step titles the lesson's node titles become: a run of equal titles is lettered A, B, ...
    static std::vector<std::string> LetteredNames(const std::vector<XMLSchema::Node>& nodes);

  protected:
    void OnCreated() override;

  private:
    void RequestContent(const ModuleProfile& profile, screens::ConnectionScreenController* loadingScreen,
                        bool play);
    std::unique_ptr<activities::ActivityBase> BuildActivity(const XMLSchema::Node& node,
                                                            const std::string& name,
                                                            const ModuleProfile& profile);

    std::shared_ptr<XMLSchema::LessonSection> _allSteps;
};

}  // namespace cueplay::loading
