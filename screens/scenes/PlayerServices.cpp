#include "screens/scenes/PlayerServices.h"

#include "content/loading/ContentLoader.h"
#include "content/loading/ModuleLoader.h"
#include "core/AppFocusController.h"
#include "core/ConfigFile.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/World.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/EntryScene.h"
#include "screens/scenes/InstructionsScene.h"
#include "screens/scenes/ModuleScene.h"

namespace cueplay::screens {

engine::Object* AddPlayerServices(engine::World& world, bool withLms) {
    engine::Object* services = world.CreateObject("Services");
    world.MarkPersistent(services);
    services->AddComponent<core::ConfigFile>();
    services->AddComponent<core::AppFocusController>();
    services->AddComponent<loading::ContentLoader>();
    services->AddComponent<loading::ModuleLoader>();
    if (withLms)
        services->AddComponent<lms::MobileMoodleCommunicator>();
    return services;
}

void RegisterPlayerScenes(engine::World& world) {
    world.Scenes().Register(ENTRY_SCENE, BuildEntryScene);
    world.Scenes().Register(MODULE_SCENE, BuildModuleScene);
    world.Scenes().Register(INSTRUCTIONS_SCENE, BuildInstructionsScene);
    world.Scenes().Register(ACTIVITY_SCENE, BuildActivityScene);
}

}  // namespace cueplay::screens
