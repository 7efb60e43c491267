/*
 * Builds the screen that plays a module's instruction video. One media player is shared by the
 * StreamVideoController, which drives it, and the VideoSurface, which shows its picture.
 * InstructionsVideoController sits above them and obtains the video's name and address through two
 * callbacks. Everything is assembled under an inactive screen object that is switched on at the
 * end.
 */
#include "screens/scenes/InstructionsScene.h"

#include "content/loading/ContentLoader.h"
#include "content/loading/modules/Module.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/Canvas.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/SceneKit.h"
#include "screens/scenes/VideoControls.h"
#include "skin/InstructionsSceneSkinner.h"
#include "video/InstructionsVideoController.h"
#include "video/StreamVideoController.h"
#include "video/StreamVideoUI.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

void BuildInstructionsScene(engine::World& w) {
    Object* root = w.CreateObject(INSTRUCTIONS_SCENE);
    root->AddComponent<ui::Canvas>();
    Object* screen = Fill(w, "Screen", root);
    // Kept inactive until the player, the overlay and the sources are connected, so the
    // controllers do not start without them.
    screen->SetActive(false);
    Paint(Fill(w, "Backdrop", screen), palette::VIDEO_BACK);

    // There may be no current module. A module called "Pump" gives the title "Instructions ·
    // Pump"; without one it is just "Instructions", with no stray separator.
    const auto& module = core::AppController::Instance().GetModule();
    ui::Button* back = BackBar(w, screen, "BackButton", "\xE2\x80\xB9 Back",
                               "Instructions" + (module ? " \xC2\xB7 " + module->Name() : std::string()))
                           .back;

    // The whole band below the top bar holds the picture.
    Object* content = Area(w, "Content", screen, {0, 0}, {1, 0}, {0, 0}, {0, CoordsUtils::CONTENT_HEIGHT});
    Paint(content, palette::VIDEO_BACK);
    Object* videoObject = Fill(w, "VideoPlayer", content);
    // The player must exist before the controller and the surface, since both take this pointer.
    media::MediaPlayer* player = media::MediaBackend::AddMediaPlayer(*videoObject);
    auto* videoController = videoObject->AddComponent<video::StreamVideoController>();
    videoController->SetPlayer(player);
    Object* surface = Fill(w, "VideoSurface", content);
    // White leaves the picture's colours unchanged. Where the video's shape differs from the
    // band's, the dark paint of the content area shows around it.
    Paint(surface, Color::White())->SetPreserveAspect(true);
    surface->AddComponent<media::VideoSurface>(player);
    // Created after the surface so that the controls lie over the picture.
    BuildVideoControls(w, content, videoController)->GetObject()->SetActive(true);
    ConnectionScreenController* loading = BuildLoadingScreen(w, screen);
    videoController->SetLoadingScreen(loading);

    screen->AddComponent<skin::InstructionsSceneSkinner>();
    auto* controller = screen->AddComponent<video::InstructionsVideoController>();
    controller->SetVideoController(videoController);
    // Both callbacks look up their loader when they are called, not now. The first finds the
    // lesson's video name, the second turns a name into an address. A missing loader or lesson
    // gives an empty string instead of a null access.
    controller->SetSources({[] {
                                const loading::ModuleLoader* modules = loading::ModuleLoader::Instance();
                                const auto* lesson = modules ? modules->AllSteps() : nullptr;
                                return lesson ? lesson->InstructionalVideo : std::string();
                            },
                            [](const std::string& name) {
                                // This local is the loader; it is unrelated to the content object
                                // of the enclosing function, which the lambda does not capture.
                                const loading::ContentLoader* content = loading::ContentLoader::Instance();
                                return content ? content->GetVideoURL(name) : std::string();
                            }});
    engine::Handle<video::InstructionsVideoController> handle(controller);
    back->OnClick.Subscribe([handle] {
        if (handle)
            handle->Back();
    });
    screen->SetActive(true);
}

}  // namespace cueplay::screens
