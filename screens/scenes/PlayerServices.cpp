/*
 * Prepares what the player's screens depend on: one persistent object carrying the shared
 * services, and the scene names paired with their builder functions. The caller chooses the skin
 * and whether the LMS communicator is added. The services have to be in place before a scene is
 * built, because the scene kit reads the current skin's colours while it paints.
 */
#include "screens/scenes/PlayerServices.h"

#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppFocusController.h"
#include "core/ConfigFile.h"
#include "lms/MobileMoodleCommunicator.h"
#include "platform/engine/World.h"
#include "platform/storage/DataFolders.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/EntryScene.h"
#include "screens/scenes/InstructionsScene.h"
#include "screens/scenes/ModuleScene.h"
#include "screens/scenes/VideoPreviewScene.h"
#include "skin/base/SkinLoader.h"
#include "skin/base/UISkin.h"

namespace cueplay::screens {

// Call this once per world, since each call makes another persistent object. An empty folder and
// an empty skin name are replaced separately, so a caller can name a skin and still use the
// default folder.
engine::Object* AddPlayerServices(engine::World& world, bool withLms, const std::string& skinName,
                                  const std::filesystem::path& skinsFolder) {
    engine::Object* services = world.CreateObject("Services");
    world.MarkPersistent(services);
    // First, so that every screen built from here on paints with it.
    services->AddComponent<skin::UISkin>()->SetSkin(
        skin::SkinLoader::Load(skinsFolder.empty() ? storage::DataFolders::SkinsFolder() : skinsFolder,
                               skinName.empty() ? skin::SkinLoader::DEFAULT_SKIN : skinName));
    services->AddComponent<core::ConfigFile>();
    services->AddComponent<core::AppFocusController>();
    services->AddComponent<loading::ContentLoader>();
    services->AddComponent<loading::ModuleLoader>();
    // Without an LMS the component is absent, so code that looks it up must allow for that.
    if (withLms)
        services->AddComponent<lms::MobileMoodleCommunicator>();
    return services;
}

void RegisterPlayerScenes(engine::World& world) {
    world.Scenes().Register(ENTRY_SCENE, BuildEntryScene);
    world.Scenes().Register(MODULE_SCENE, BuildModuleScene);
    world.Scenes().Register(INSTRUCTIONS_SCENE, BuildInstructionsScene);
    world.Scenes().Register(ACTIVITY_SCENE, BuildActivityScene);
    // Development: a clip on the built-in video player (--scene VideoPreviewScene --preview-video).
    world.Scenes().Register(VIDEO_PREVIEW_SCENE, BuildVideoPreviewScene);
}

}  // namespace cueplay::screens
