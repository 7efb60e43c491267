/*
 * Builds the preview screen with its players, control bar and error screen, and later opens a clip
 * in it. The builder gathers all the parts into one Elements value and gives it to a
 * VideoPlayerController on the screen object, which is switched on only after that. The back
 * button and the play button are connected here, while showing progress and times is left to the
 * controller. ShowVideoPreview finds that controller through the current world, so the scene must
 * already be built there when it is called.
 */
#include "screens/scenes/VideoPreviewScene.h"

#include "platform/media/MediaBackend.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/Canvas.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/EntryScene.h"
#include "screens/scenes/SceneKit.h"
#include "skin/base/UIGraphicGroup.h"
#include "video/VideoPlayerController.h"
#include "widgets/CoordsUtils.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

// A player and the picture it draws on one object, so hiding the player hides its picture.
media::VideoPlayer* Player(engine::World& w, const std::string& name, Object* parent, Vec2 min, Vec2 max) {
    Object* o = Area(w, name, parent, min, max);
    // The surface added below needs this player, so the player is made first; the image between
    // them keeps the clip's aspect inside the area.
    media::VideoPlayer* player = media::MediaBackend::AddVideoPlayer(*o);
    Paint(o, Color::White())->SetPreserveAspect(true);
    o->AddComponent<media::VideoSurface>(player);
    return player;
}

std::shared_ptr<render::Sprite> PauseSprite(int size) {
    // The callback decides for each point, in coordinates from 0 to 1, whether it is filled: a
    // disc of radius 0.5 with two bars cut out. At (0.4, 0.5) the point lies in the left bar and
    // stays empty; at (0.5, 0.5) it falls between the bars and is filled.
    return ShapeSprite(size, "pause", [](float x, float y) {
        float dx = x - 0.5f, dy = y - 0.5f;
        bool disc = dx * dx + dy * dy <= 0.25f;
        bool bars = y >= 0.3f && y <= 0.7f && ((x >= 0.36f && x <= 0.46f) || (x >= 0.54f && x <= 0.64f));
        return disc && !bars;
    });
}

}  // namespace

void BuildVideoPreviewScene(engine::World& w) {
    Object* root = w.CreateObject(VIDEO_PREVIEW_SCENE);
    root->AddComponent<ui::Canvas>();
    Object* screen = Fill(w, "Screen", root);
    // The screen stays inactive while it is put together and is activated by the last statement,
    // once the controller has its elements.
    screen->SetActive(false);
    Paint(Fill(w, "Backdrop", screen), palette::VIDEO_BACK);
    ui::Button* back = BackBar(w, screen, "BackButton", "\xE2\x80\xB9 Back", "Video preview").back;
    // The world is looked up at the time of the click rather than captured, so the handler holds
    // no reference to the world it was built in.
    back->OnClick.Subscribe([] {
        if (engine::World* world = engine::World::Current())
            world->Scenes().LoadSceneAsync(ENTRY_SCENE);
    });

    Object* content = Area(w, "Content", screen, {0, 0}, {1, 0}, {0, 0}, {0, CoordsUtils::CONTENT_HEIGHT});
    video::VideoPlayerController::Elements e;
    e.fullscreenPlayer = Player(w, "FullscreenPlayer", content, {0, 0}, {1, 1});
    e.fullscreenInteractivePlayer = Player(w, "FullscreenInteractivePlayer", content, {0, 0}, {0.71f, 1});
    e.croppedPlayer = Player(w, "CroppedPlayer", content, {0.1f, 0.1f}, {0.9f, 0.9f});
    // Three equal columns across the middle of the picture: for i = 1 the area runs from 1/3 to
    // 2/3 of the width and from 0.3 to 0.7 of the height.
    for (int i = 0; i < 3; ++i)
        e.videoChoicePlayers.push_back(
            Player(w, "VideoChoice" + std::to_string(i), content, {i / 3.0f, 0.3f}, {(i + 1) / 3.0f, 0.7f}));

    // The controls fade together, each part keeping its own transparency.
    Object* bar = Area(w, "VideoControls", content, {0, 0}, {1, 0}, {0, 0}, {0, 48});
    Paint(bar, Color::Rgba8(0x0b, 0x11, 0x18, 200), true);
    e.alphaController = bar->AddComponent<skin::UIGraphicGroup>();
    Object* playObject = Box(w, "PlayButton", bar, {0, 0.5f}, {28, 0}, {36, 36});
    // One button serves both states: the controller receives both sprites along with the image
    // that displays them, and the image starts with the play sprite.
    e.playButtonSprite = PlaySprite(72);
    e.pauseButtonSprite = PauseSprite(72);
    e.playButtonImg = Paint(playObject, Color::White(), true);
    e.playButtonImg->SetSprite(e.playButtonSprite);
    auto* play = playObject->AddComponent<ui::Button>();
    play->SetTargetGraphic(e.playButtonImg);
    e.currentTimestamp = Label(Box(w, "CurrentTime", bar, {0, 0.5f}, {76, 0}, {48, 20}), "00:00", 12,
                               Color::White(), H::Center, V::Middle);
    e.progressBar = Timeline<video::VideoProgressBar>(
        w, Area(w, "ProgressBar", bar, {0, 0}, {1, 1}, {110, 8}, {-70, -8}));
    e.durationTimestamp = Label(Box(w, "Duration", bar, {1, 0.5f}, {-36, 0}, {48, 20}), "00:00", 12,
                                Color::White(), H::Center, V::Middle);
    e.errorScreen = BuildLoadingScreen(w, screen);

    auto* controller = screen->AddComponent<video::VideoPlayerController>();
    controller->SetElements(e);
    // The click handler keeps a handle and tests it before use, so a click after the controller is
    // gone does nothing.
    engine::Handle<video::VideoPlayerController> handleToController(controller);
    play->OnClick.Subscribe([handleToController] {
        if (handleToController)
            handleToController->TogglePlayback();
    });
    screen->SetActive(true);
}

void ShowVideoPreview(const std::string& videoPath) {
    engine::World* world = engine::World::Current();
    // Without a current world, or without a preview controller in it, the request is dropped
    // silently.
    auto* controller = world ? world->FindComponent<video::VideoPlayerController>() : nullptr;
    if (controller)
        controller->LoadVideo(videoPath, true, false, true);
}

}  // namespace cueplay::screens
