#include "screens/scenes/ActivityScene.h"

#include "platform/media/MediaBackend.h"
#include "platform/media/VideoSurface.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/FlowLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "playback/InteractiveController.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/MobileUIController.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "screens/overlay/LoadingRing.h"
#include "screens/scenes/RunOverlays.h"
#include "screens/scenes/SceneKit.h"
#include "screens/scenes/VideoControls.h"
#include "skin/ActivitySceneSkin.h"
#include "video/InteractiveVideoManager.h"
#include "video/StreamVideoController.h"
#include "video/VideoButtonControl.h"
#include "widgets/CoordsUtils.h"
#include "widgets/ImageSwapUIController.h"
#include "widgets/OrderStepsUIController.h"

namespace cueplay::screens {

using namespace kit;
using H = ui::Text::HorizontalAlignment;
using V = ui::Text::VerticalAlignment;
using widgets::CoordsUtils;

namespace {

constexpr float CONTENT_W = CoordsUtils::CONTENT_WIDTH;
constexpr float BAND_W = CoordsUtils::GAME_WIDTH;
constexpr float BAND_H = CoordsUtils::CONTENT_HEIGHT;
constexpr float SIDE_W = CoordsUtils::GAME_WIDTH - CoordsUtils::CONTENT_WIDTH;
constexpr float PANEL_MARGIN = 14;
constexpr float TOAST_WIDTH = CONTENT_W - 20;
// What is left of the toast's width beside its icon and buttons, padding and spacing.
constexpr float TOAST_TEXT_WIDTH = TOAST_WIDTH - (14 + 30 + 12 + 12 + 54 + 12);
// Image-swap failure markers, one per failed swap, right to left along the content's top edge.
constexpr int FAILURE_MARKS = 5;
constexpr float FAILURE_MARK_STEP = 34;

// Display times of the feedback toast, in seconds.
constexpr float TOAST_BASE_TIME = 1.5f;
constexpr float TOAST_TIME_PER_CHARACTER = 0.06f;
constexpr float TOAST_MAX_TIME = 8.0f;

struct TopBar {
    ui::Text* moduleTitle;
    ui::Text* activityTitle;
    ui::Text* activityNum;
    ui::Button* menuButton;
    Object* bar;
};

TopBar BuildTopBar(engine::World& w, Object* screen) {
    Object* bar = Area(w, "TopBar", screen, {0, 1}, {1, 1}, {0, -CoordsUtils::TOP_BAR_HEIGHT}, {0, 0});
    Paint(bar, palette::TOP_BAR, true);
    Object* menu = Box(w, "ActivityMenuButton", bar, {0, 0.5f}, {6, 0}, {34, 30});
    ui::Image* menuBack = Paint(menu, palette::TOP_BAR, true);
    auto* menuButton = menu->AddComponent<ui::Button>();
    menuButton->SetAccessibleName("Steps of the module");
    menuButton->SetTargetGraphic(menuBack);
    menuButton->SetColors(TopBarButtonTints());
    for (int i = 0; i < 3; ++i)
        Paint(Box(w, "Bar" + std::to_string(i), menu, {0.5f, 0.5f}, {0, 6.0f - 6.0f * i}, {16, 2}),
              palette::TOP_BAR_TEXT);
    TopBar top{};
    top.menuButton = menuButton;
    top.bar = bar;
    top.moduleTitle = Label(Area(w, "ModuleTitle", bar, {0, 0}, {0.42f, 1}, {50, 0}, {0, 0}), "", 14,
                            palette::TOP_BAR_MUTED, H::Left, V::Middle, true);
    top.activityTitle = Label(Area(w, "ActivityTitle", bar, {0.3f, 0}, {0.82f, 1}), "", 15,
                              palette::TOP_BAR_TEXT, H::Center, V::Middle, true);
    top.activityNum = Label(Area(w, "ActivityNumber", bar, {0.82f, 0}, {1, 1}, {0, 0}, {-48, 0}), "", 13,
                            palette::TOP_BAR_MUTED, H::Right, V::Middle);
    return top;
}

struct VideoRow {
    Object* backdrop;
    std::vector<video::VideoButtonControl*> buttons;
};

// A clip's thumbnail: the clip inside a broad frame that carries the button's state colours
// (white at rest, the accent under the pointer, the skin's main colour when chosen, its verdict
// colours once judged), with a verdict mark in the corner.
// Sized so the clip inside the frame is 16:9.
constexpr Vec2 VIDEO_BUTTON_SIZE{180, 106.5f};
constexpr float VIDEO_BUTTON_FRAME = 6;
constexpr float VIDEO_BUTTON_STEP = 192;

video::VideoButtonControl* BuildVideoButton(engine::World& w, Object* row, int index, float x) {
    Object* o = Box(w, "VideoButton" + std::to_string(index), row, {0.5f, 0.5f}, {x, 0}, VIDEO_BUTTON_SIZE);
    // The template colour becomes the hover tint when the button is initialised; the control paints
    // the frame from then on, so it carries no tag for the skinner to paint over.
    ui::Image* frame = Paint(o, palette::ACCENT.Resolve(), true);
    auto* thumbnail = o->AddComponent<ui::Button>();
    thumbnail->SetAccessibleName("Clip " + std::to_string(index + 1));
    thumbnail->SetTargetGraphic(frame);
    // A chosen or judged clip takes no clicks, and that is its state rather than a fault: its frame
    // keeps its colour at full strength instead of greying out.
    ui::ColorBlock tints = thumbnail->Colors();
    tints.disabled = Color::White();
    thumbnail->SetColors(tints);
    const Vec2 inset{VIDEO_BUTTON_FRAME, VIDEO_BUTTON_FRAME};
    const Vec2 outset{-VIDEO_BUTTON_FRAME, -VIDEO_BUTTON_FRAME};
    Object* playerObject = Fill(w, "Player", o);
    media::MediaPlayer* player = media::MediaBackend::AddMediaPlayer(*playerObject);
    auto* controller = playerObject->AddComponent<video::StreamVideoController>();
    controller->SetPlayer(player);
    Object* surfaceObject = Area(w, "Surface", o, {0, 0}, {1, 1}, inset, outset);
    Paint(surfaceObject, Color::White())->SetPreserveAspect(true);
    surfaceObject->AddComponent<media::VideoSurface>(player);
    Object* placeholderObject = Area(w, "Placeholder", o, {0, 0}, {1, 1}, inset, outset);
    ui::Image* placeholder = Paint(placeholderObject, Color::White());
    placeholder->SetPreserveAspect(true);
    placeholderObject->SetActive(false);
    Object* overlay = Area(w, "PlayOverlay", o, {0, 0}, {1, 1}, inset, outset);
    Paint(overlay, Color::Rgba8(0x0b, 0x11, 0x18, 110));
    Object* play = Box(w, "PlayButton", overlay, {0.5f, 0.5f}, {0, 0}, {44, 44});
    FlatButton(w, play, "\xE2\x96\xB6", 18, Color::Rgba8(255, 255, 255, 230), palette::INK)
        ->SetAccessibleName("Play clip " + std::to_string(index + 1));
    // In words and shapes too, in white on the state's colour (the control paints them when it
    // shows them): the chosen clip's tab hangs from the frame, a verdict sits on its corner.
    auto mark = [&](const std::string& name, const std::string& text, Vec2 at, Vec2 position, Vec2 size,
                    float fontSize) {
        Object* m = Box(w, name, o, at, position, size);
        Paint(m, Color::White());
        Label(Fill(w, "Caption", m), text, fontSize, Color::White(), H::Center, V::Middle, true);
        m->SetActive(false);
        return m;
    };
    Object* selected = mark("SelectedMark", "Selected", {0.5f, 0}, {0, -20}, {96, 22}, 12);
    Object* correct = mark("CorrectMark", "\xE2\x9C\x93", {1, 1}, {6, 6}, {30, 30}, 18);
    Object* incorrect = mark("IncorrectMark", "\xE2\x9C\x95", {1, 1}, {6, 6}, {30, 30}, 18);
    auto* control = o->AddComponent<video::VideoButtonControl>();
    control->SetElements({thumbnail, overlay, play, placeholder, controller, selected, correct, incorrect});
    return control;
}

// The step's picture at the lesson's scale over the whole band below the top bar, where lesson
// coordinates run. Each layout is a window onto it: the full-screen ones show the whole band, the
// cropped one the band's left part, the content area, without scaling the picture. The overlays
// the activities lay on the picture show through the window of the layout that is active.
struct Picture {
    Object* band;
    Object* fullscreen;
    Object* fullscreenInteractive;
    Object* cropped;
    Object* window;
    Object* overlays;
    ui::Image* background;
};

Picture BuildPicture(engine::World& w, Object* content, media::MediaPlayer* player) {
    Picture p{};
    p.band = Area(w, "Picture", content, {0, 0}, {1, 1}, {0, 0}, {SIDE_W, 0});
    // Behind the surfaces across the whole band, so no row of the backdrop shows at its edges.
    Paint(p.band, palette::VIDEO_BACK);
    // A layout: a window of the given width onto a band-sized picture of the player.
    auto layout = [&](const std::string& name, float width, bool keepAspect) {
        Object* window = Area(w, name, p.band, {0, 0}, {0, 1}, {0, 0}, {width, 0});
        window->AddComponent<ui::RectMask>();
        Object* surface = Box(w, "Surface", window, {0, 0}, {0, 0}, {BAND_W, BAND_H});
        // White: the image's colour tints the picture.
        Paint(surface, Color::White())->SetPreserveAspect(keepAspect);
        surface->AddComponent<media::VideoSurface>(player);
        return window;
    };
    // A plain video keeps its own aspect (letterboxed in the band); an interactive step's video is
    // the band, since its lesson coordinates are.
    p.fullscreen = layout("FullscreenPlayer", BAND_W, true);
    p.fullscreenInteractive = layout("FullscreenInteractivePlayer", BAND_W, false);
    p.cropped = layout("CroppedPlayer", CONTENT_W, false);

    Object* bgObject = Box(w, "BackgroundImage", p.band, {0, 0}, {0, 0}, {BAND_W, BAND_H});
    p.background = Paint(bgObject, Color::White());
    p.background->SetPreserveAspect(true);
    bgObject->SetActive(false);

    p.window = Fill(w, "PictureOverlays", p.band);
    p.window->AddComponent<ui::RectMask>();
    // The band the overlays are sized to and placed in, whatever the window shows of it.
    Object* overlayBand = Box(w, "OverlayBand", p.window, {0, 0}, {0, 0}, {BAND_W, BAND_H});
    p.overlays = Fill(w, "OverlayContentParent", overlayBand);
    return p;
}

VideoRow BuildVideoChoices(engine::World& w, Object* content) {
    VideoRow row{};
    row.backdrop = Fill(w, "VideoChoicesBG", content);
    // Light, like the screen's panels: the skin's colours are chosen to stand out on light ground.
    Paint(row.backdrop, palette::BACKDROP, true);
    Label(Area(w, "Prompt", row.backdrop, {0, 1}, {1, 1}, {0, -70}, {0, -30}), "Choose a video", 16,
          palette::INK_MUTED, H::Center, V::Middle, true);
    for (int i = 0; i < 3; ++i)
        row.buttons.push_back(BuildVideoButton(w, row.backdrop, i, VIDEO_BUTTON_STEP * (i - 1)));
    return row;
}

}  // namespace

ConnectionScreenController* BuildLoadingScreen(engine::World& w, Object* screen) {
    Object* holder = Fill(w, "LoadingScreen", screen);
    Object* overlay = Fill(w, "Overlay", holder);
    Paint(overlay, palette::SCRIM, true);
    Object* card = Box(w, "Card", overlay, {0.5f, 0.5f}, {0, 0}, {340, 196});
    Panel(card);

    Object* loading = Fill(w, "Loading", card);
    Object* ringObject = Box(w, "Ring", loading, {0.5f, 1}, {0, -18}, {48, 48});
    Paint(ringObject, palette::OPTION)->SetSprite(RingSprite(96, 10));
    ringObject = Fill(w, "Wheel", ringObject);
    ui::Image* ring = Paint(ringObject, palette::ACCENT);
    ring->SetSprite(RingSprite(96, 10));
    ring->SetType(ui::Image::Type::Filled);
    ring->SetFillOrigin(ui::Image::Origin::Top);
    ringObject->AddComponent<LoadingRing>();
    ui::Text* label = Label(Area(w, "Label", loading, {0, 1}, {1, 1}, {16, -100}, {-16, -70}), "Loading...",
                            15, palette::INK, H::Center, V::Middle, true);
    ui::Text* progress = Label(Box(w, "Progress", ringObject->Parent(), {0.5f, 0.5f}, {0, 0}, {48, 48}), "0%",
                               11, palette::INK, H::Center, V::Middle, true);
    Object* cancel = Box(w, "CancelButton", loading, {0.5f, 0}, {0, 14}, {120, 34});
    ui::Button* cancelButton = FlatButton(w, cancel, "Cancel", 14, palette::OPTION, palette::INK);

    Object* error = Fill(w, "Error", card);
    Label(Box(w, "Mark", error, {0.5f, 1}, {0, -18}, {40, 40}), "!", 26, palette::INCORRECT, H::Center,
          V::Middle, true);
    // Room for a reason of a few lines (which modules a host offers, what a server answered).
    ui::Text* errorLabel = Label(Area(w, "ErrorLabel", error, {0, 1}, {1, 1}, {16, -140}, {-16, -62}),
                                 "Something went wrong. Check the connection and try again.", 14,
                                 palette::INK, H::Center, V::Middle);
    errorLabel->SetFontSizeRange(10, 14);
    errorLabel->SetAutoSizing(true);
    Object* retry = Box(w, "RetryButton", error, {0.5f, 0}, {0, 14}, {120, 34});
    ui::Button* retryButton = FlatButton(w, retry, "Retry", 14, palette::ACCENT, Color::White());

    auto* controller = holder->AddComponent<ConnectionScreenController>();
    controller->SetElements({overlay, loading, error, retry, cancel, label, errorLabel, progress});
    engine::Handle<ConnectionScreenController> handle(controller);
    cancelButton->OnClick.Subscribe([handle] {
        if (handle)
            handle->CancelLoading();
    });
    retryButton->OnClick.Subscribe([handle] {
        if (handle)
            handle->OnRetryClick();
    });
    overlay->SetActive(false);
    return controller;
}

namespace {

playback::FeedbackToastUI* BuildToast(engine::World& w, Object* screen) {
    // Hangs from the top bar over the content area, sliding down into view from behind it: the band
    // below the bar is a window, so the strip never shows over the bar or in a border beyond it.
    Object* area = Area(w, "ToastArea", screen, {0, 0}, {1, 0}, {0, 0}, {0, BAND_H});
    area->AddComponent<ui::RectMask>();
    Object* toast = w.CreateObject("FeedbackToast", area);
    auto& rect = toast->Rect();
    rect.SetAnchors({CONTENT_W * 0.5f / CoordsUtils::GAME_WIDTH, 1},
                    {CONTENT_W * 0.5f / CoordsUtils::GAME_WIDTH, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({TOAST_WIDTH, 60});
    Paint(toast, palette::TOAST, true);
    auto* row = toast->AddComponent<ui::HorizontalLayoutGroup>();
    row->SetPadding({14, 10, 12, 12});
    row->SetSpacing(12);
    row->SetChildForceExpand(false, false);
    row->SetChildAlignment(ui::Alignment::MiddleLeft);
    toast->AddComponent<ui::ContentSizeFitter>()->SetFit(ui::ContentSizeFitter::Fit::Unconstrained,
                                                         ui::ContentSizeFitter::Fit::PreferredSize);

    Object* icons = Box(w, "Icon", toast, {0, 0}, {0, 0}, {30, 30});
    auto* iconSize = icons->AddComponent<ui::LayoutElement>();
    iconSize->preferredWidth = iconSize->minWidth = 30;
    iconSize->preferredHeight = iconSize->minHeight = 30;
    auto badge = [&](const std::string& name, const char* glyph, Shade color) {
        Object* o = Fill(w, name, icons);
        Paint(o, color);
        Label(Fill(w, "Glyph", o), glyph, 17, Color::White(), H::Center, V::Middle, true);
        return o;
    };
    Object* incorrect = badge("IncorrectIcon", "\xE2\x9C\x95", palette::INCORRECT);
    Object* correct = badge("CorrectIcon", "\xE2\x9C\x93", palette::CORRECT);
    Object* info = badge("InfoIcon", "i", palette::INFO);

    // The toast breaks its lines itself; the label keeps them and shrinks a long line to fit.
    Object* textObject = Box(w, "Message", toast, {0, 0}, {0, 0}, {TOAST_TEXT_WIDTH, 30});
    ui::Text* text = Label(textObject, "", 14, Color::White(), H::Left, V::Middle);
    text->SetWrapping(false);
    text->SetFontSizeRange(11, 14);
    auto* textSize = textObject->AddComponent<ui::LayoutElement>();
    textSize->preferredWidth = TOAST_TEXT_WIDTH;
    textSize->minHeight = 30;

    Object* buttons = Box(w, "Buttons", toast, {0, 0}, {0, 0}, {54, 30});
    auto* buttonsSize = buttons->AddComponent<ui::LayoutElement>();
    buttonsSize->preferredWidth = buttonsSize->minWidth = 54;
    buttonsSize->preferredHeight = 30;
    Object* next = Fill(w, "NextButton", buttons);
    ui::Button* nextButton = FlatButton(w, next, "Next", 13, palette::ACCENT, Color::White());
    Object* collapse = Fill(w, "CollapseButton", buttons);
    ui::Button* collapseButton =
        FlatButton(w, collapse, "\xE2\x9C\x95", 14, Color::Rgba8(255, 255, 255, 30), Color::White());

    auto* animator = toast->AddComponent<ui::Animator>();
    animator->SetStates({{0, 80}, {1, 1}}, {{0, -10.0f}, {1, 1}});
    animator->SetDuration(0.3f);
    auto* controller = toast->AddComponent<playback::FeedbackToastUI>();
    controller->SetElements({incorrect, correct, info, collapse, next, text, animator, toast});
    controller->SetTiming(TOAST_BASE_TIME, TOAST_TIME_PER_CHARACTER, TOAST_MAX_TIME);
    engine::Handle<playback::FeedbackToastUI> handle(controller);
    for (ui::Button* b : {nextButton, collapseButton})
        b->OnClick.Subscribe([handle] {
            if (handle)
                handle->OnClick();
        });
    return controller;
}

Object* BuildSelectionMenu(engine::World& w, Object* screen, Object*& content) {
    Object* menu =
        Box(w, "ActivitySelection", screen, {0, 1}, {6, -CoordsUtils::TOP_BAR_HEIGHT - 6.0f}, {300, 380});
    Panel(menu, skin::UISkin::ALT_PANEL_IMG_TAG);
    Label(Area(w, "Header", menu, {0, 1}, {1, 1}, {16, -40}, {-16, -8}), "Activities", 13, palette::INK_MUTED,
          H::Left, V::Middle, true);
    content = Area(w, "Entries", menu, {0, 0}, {1, 1}, {8, 8}, {-8, -44});
    auto* list = content->AddComponent<ui::VerticalLayoutGroup>();
    list->SetSpacing(2);
    list->SetChildForceExpand(true, false);
    return menu;
}

}  // namespace

void BuildActivityScene(engine::World& w) {
    Object* root = w.CreateObject(ACTIVITY_SCENE);
    root->AddComponent<ui::Canvas>();
    // Built inactive and shown at the end, so every component is created with its wiring done.
    Object* screen = Fill(w, "Screen", root);
    screen->SetActive(false);
    ui::Image* backdrop = Paint(Fill(w, "Backdrop", screen), palette::BACKDROP);

    // The band below the top bar: content area on the left, side panel on the right.
    Object* content = Area(w, "Content", screen, {0, 0}, {0, 0}, {0, 0}, {CONTENT_W, BAND_H});
    Paint(content, palette::VIDEO_BACK);
    Object* defaultBg = Fill(w, "DefaultBG", content);
    ui::Image* defaultBgImage = Paint(defaultBg, palette::TOP_BAR);
    defaultBg->SetActive(false);
    Object* videoObject = Fill(w, "VideoPlayer", content);
    media::MediaPlayer* player = media::MediaBackend::AddMediaPlayer(*videoObject);
    auto* videoController = videoObject->AddComponent<video::StreamVideoController>();
    videoController->SetPlayer(player);
    Picture picture = BuildPicture(w, content, player);

    // The activities' own UI over the content: band-sized, at the band's scale, in the same window
    // as the overlays, so a full picture laid here covers the band as the video does and shows only
    // where the layout shows the picture. Option lists and marks keep to the content area.
    constexpr float CONTENT_SHARE = CONTENT_W / BAND_W;
    Object* interactive = Box(w, "Interactive", picture.window, {0, 0}, {0, 0}, {BAND_W, BAND_H});
    // The image-swap widget keeps to the content area too, drawn under the pictures it places.
    Object* imageSwapArea = Area(w, "ImageSwapArea", interactive, {0, 0}, {CONTENT_SHARE, 1});
    widgets::ImageSwapUIController* imageSwapWidget =
        BuildImageSwapWidget(w, imageSwapArea, 16 + FAILURE_MARK_STEP * FAILURE_MARKS + 6);
    Object* contentParent = Fill(w, "ContentParent", interactive);
    Object* textFlow =
        Area(w, "TextOptionsFlowLayout", contentParent, {0, 0}, {CONTENT_SHARE, 1}, {16, 16}, {-16, -16});
    auto* textFlowLayout = textFlow->AddComponent<ui::FlowLayoutGroup>();
    textFlowLayout->SetSpacing({12, 12});
    textFlowLayout->SetChildAlignment(ui::Alignment::MiddleCenter);
    Object* imageFlow =
        Area(w, "ImageOptionsFlowLayout", contentParent, {0, 0}, {CONTENT_SHARE, 1}, {16, 16}, {-16, -16});
    auto* imageFlowLayout = imageFlow->AddComponent<ui::FlowLayoutGroup>();
    imageFlowLayout->SetSpacing({12, 12});
    imageFlowLayout->SetChildAlignment(ui::Alignment::MiddleCenter);
    Object* isHighlightObject = Box(w, "ISHighlight", contentParent, {0, 0}, {0, 0}, {120, 90});
    ui::Image* isHighlight = Paint(isHighlightObject, palette::ACCENT);
    isHighlightObject->SetActive(false);
    std::vector<engine::Handle<Object>> failureMarks;
    for (int i = 0; i < FAILURE_MARKS; ++i) {
        Object* mark = Box(w, "ISEx" + std::to_string(i), contentParent, {CONTENT_SHARE, 1},
                           {-16.0f - FAILURE_MARK_STEP * i, -16}, {28, 28});
        mark->Rect().SetPivot({1, 1});
        Paint(mark, palette::INCORRECT);
        Label(Fill(w, "Glyph", mark), "\xE2\x9C\x95", 16, Color::White(), H::Center, V::Middle, true);
        failureMarks.emplace_back(mark);
    }
    VideoRow row = BuildVideoChoices(w, content);

    Object* replay = Box(w, "ReplayButton", content, {0, 0}, {16, 16}, {112, 36});
    ui::Button* replayButton = FlatButton(w, replay, "\xE2\x86\xBB Replay", 14,
                                          Shade(skin::UISkin::MAIN_COLOR_TAG, 215), Color::White());
    Object* speaker = Box(w, "SpeakerIcon", content, {1, 0}, {-16, 18}, {104, 32});
    Paint(speaker, Shade(skin::UISkin::MAIN_COLOR_TAG, 215));
    Label(Fill(w, "Caption", speaker), "\xE2\x99\xAA Listen", 13, Color::White(), H::Center, V::Middle, true);

    Object* side = Area(w, "SidePanel", screen, {0, 0}, {0, 0}, {CONTENT_W, 0}, {CONTENT_W + SIDE_W, BAND_H});
    Panel(side, skin::UISkin::SIDE_PANEL_IMG_TAG);
    Object* instructionsObject =
        Area(w, "TextInstructions", side, {0, 1}, {1, 1}, {PANEL_MARGIN, -16}, {-PANEL_MARGIN, -16});
    instructionsObject->Rect().SetPivot({0.5f, 1});
    ui::Text* instructions = Label(instructionsObject, "", 16, palette::INK, H::Left, V::Top, true);
    instructionsObject->AddComponent<ui::ContentSizeFitter>()->SetFit(
        ui::ContentSizeFitter::Fit::Unconstrained, ui::ContentSizeFitter::Fit::PreferredSize);
    Object* column = Fill(w, "SidePanelLayout", side);
    auto* columnLayout = column->AddComponent<ui::VerticalLayoutGroup>();
    columnLayout->SetPadding({PANEL_MARGIN, PANEL_MARGIN, 26, 10});
    columnLayout->SetSpacing(8);
    columnLayout->SetChildForceExpand(true, false);
    Object* submit = Box(w, "SubmitButton", side, {0.5f, 0}, {0, 14}, {SIDE_W - 2 * PANEL_MARGIN, 44});
    ui::Button* submitButton = FlatButton(w, submit, "Submit", 16, palette::ACCENT, Color::White());

    // The collection's items start in the side panel and are carried onto the picture, so their
    // container is above both and spans the whole band: lesson positions place them on the picture
    // and in the side panel alike, and judge them where they are drawn.
    Object* band = Area(w, "Band", screen, {0, 0}, {0, 0}, {0, 0},
                        {static_cast<float>(CoordsUtils::GAME_WIDTH), BAND_H});
    Object* freeContent = Fill(w, "SidePanelFreeContent", band);

    widgets::OrderStepsUIController* orderStepsWidget = BuildOrderStepsWidget(w, screen);

    TopBar top = BuildTopBar(w, screen);
    BuildToast(w, screen);
    // Above the toast: the list is opened on purpose, the toast only tells.
    Object* selectionContent = nullptr;
    Object* selection = BuildSelectionMenu(w, screen, selectionContent);
    ConnectionScreenController* loading = BuildLoadingScreen(w, screen);
    videoController->SetLoadingScreen(loading);

    Object* templates = BuildActivityTemplates(w, screen);
    auto find = [templates](const char* name) { return templates->Find(name); };

    // The shell comes last, so everything it hides on creation has been created first.
    Object* shell = w.CreateObject("Shell", screen);
    shell->AddComponent<MobileUIController>();
    auto* activityUI = shell->AddComponent<playback::ActivityUI>();
    // One player feeds every single-video layout; the layouts differ only in which surface shows.
    auto* videoManager = shell->AddComponent<video::InteractiveVideoManager>();
    videoManager->SetElements(
        {picture.fullscreen, picture.fullscreenInteractive, picture.cropped, row.buttons, picture.window});
    playback::ActivityUI::Elements elements;
    elements.videoPlayer = videoController;
    elements.playerManager = videoManager;
    elements.videoUI = BuildVideoControls(w, picture.band, videoController, content);
    elements.bgImage = picture.background;
    elements.moduleTitle = top.moduleTitle;
    elements.activityTitle = top.activityTitle;
    elements.activityNum = top.activityNum;
    elements.interactiveParent = interactive;
    elements.activitySelectionMenu = selection;
    elements.activitySelectionContent = selectionContent;
    elements.activitySelectionPrefab = find("ActivitySelectionEntry");
    elements.loadingScreen = loading;
    elements.replayButton = replay;
    elements.speakerIcon = speaker;
    activityUI->SetElements(elements);
    selection->SetActive(false);
    engine::Handle<playback::ActivityUI> ui(activityUI);
    top.menuButton->OnClick.Subscribe([ui] {
        if (!ui)
            return;
        if (ui->IsActivitySelectionOpen())
            ui->CloseActivitySelection();
        else
            ui->OpenActivitySelection();
    });

    auto* prefabs = shell->AddComponent<playback::UIPrefabs>();
    prefabs->ContentParent = contentParent;
    prefabs->OverlayContentParent = picture.overlays;
    prefabs->SidePanelLayout = column;
    prefabs->SidePanelFreeContent = freeContent;
    prefabs->TextOptionsFlowLayout = textFlow;
    prefabs->ImageOptionsFlowLayout = imageFlow;
    prefabs->TextInstructions = instructions;
    prefabs->ISUIController = imageSwapWidget;
    prefabs->OSUIController = orderStepsWidget;
    prefabs->DefaultBG = defaultBgImage;
    prefabs->DaDImageItem = find("DaDImageItem");
    prefabs->OSOptionsPrefab = find("OSOptionsPrefab");
    prefabs->DaDTextItem = find("DaDTextItem");
    prefabs->DaDPlaceholderItem = find("DaDPlaceholderItem");
    prefabs->PaCOverlay = find("PaCOverlay");
    prefabs->PaCGrayscaleOverlay = find("PaCGrayscaleOverlay");
    prefabs->TextPaCButton = find("TextPaCButton");
    prefabs->TextPaCButtonLarge = find("TextPaCButtonLarge");
    prefabs->TextPaCButtonLeft = find("TextPaCButtonLeft");
    prefabs->ImagePaCButton = find("ImagePaCButton");
    prefabs->SliderPrefab = find("SliderPrefab");
    prefabs->ISExs = failureMarks;
    for (video::VideoButtonControl* b : row.buttons)
        prefabs->VideoButtons.emplace_back(b);
    prefabs->VideoChoicesBG = row.backdrop;
    prefabs->ISHighlight = isHighlight;
    prefabs->SetSubmitButton(submitButton);

    // The video keeps its dark surround: a picture behind it would show through letterbox bars.
    skin::ActivitySceneSkin::Slots skinSlots;
    skinSlots.bgImage = backdrop;
    screen->AddComponent<skin::ActivitySceneSkin>()->SetSlots(skinSlots);

    auto* runner = shell->AddComponent<playback::InteractiveController>();
    runner->SetActivityUI(activityUI);
    engine::Handle<playback::InteractiveController> run(runner);
    replayButton->OnClick.Subscribe([run] {
        if (run)
            run->ReplayVideo();
    });
    for (video::VideoButtonControl* b : row.buttons)
        b->SetInteractiveController(runner);
    BuildRunOverlays(w, screen, top.bar, activityUI, runner);

    screen->SetActive(true);
}

}  // namespace cueplay::screens
