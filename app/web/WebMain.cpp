// The browser build's entry point. The page (web/index.html with cueplay-page.js) loads the font,
// then starts this program, which sets up the world with the browser backends and runs one frame
// per animation frame of the page. The first scene is the module screen: the page tells which
// module to run, and the start screen loads it from the content host of config.txt.
//
// Development switches in the page's address: ?scene=ActivityScene&preview-video=URL opens the
// activity screen with a sample question over a video (the desktop's --preview-video).
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/ScriptedLearner.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/AppFocusController.h"
#include "core/ConfigFile.h"
#include "lms/WebMoodleCommunicator.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/browser/WebGLRenderer.h"
#include "platform/storage/BrowserStorage.h"
#include "platform/storage/DataFolders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/web/browser/BrowserPageBridge.h"
#include "screens/scenes/ActivityScene.h"
#include "screens/scenes/InstructionsScene.h"
#include "screens/scenes/ModuleScene.h"

// clang-format off
// The folder of the page as an absolute address: config.txt lies beside index.html.
EM_JS(char*, cueplay_page_folder, (), {
    const url = new URL(".", document.baseURI).href;
    const size = lengthBytesUTF8(url) + 1;
    const p = _malloc(size);
    stringToUTF8(url, p, size);
    return p;
});

EM_JS(char*, cueplay_page_parameter, (const char* name), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
    const size = lengthBytesUTF8(value) + 1;
    const p = _malloc(size);
    stringToUTF8(value, p, size);
    return p;
});

// A scripted learner's screenshot step: the page's owner (a test driving the browser) takes it.
EM_JS(void, cueplay_page_screenshot, (const char* name), {
    if (Module.onScreenshot) Module.onScreenshot(UTF8ToString(name));
});

EM_JS(void, cueplay_page_failed, (const char* why), {
    if (Module.onPlayerFailed) Module.onPlayerFailed(UTF8ToString(why));
});
// clang-format on

namespace cueplay::app {
namespace {

std::string Taken(char* text) {
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Back from the module screen: there is no login or catalogue in the browser (the LMS is both),
// so this screen says how to go on and offers the way back to the module.
void BuildWebEntryScene(engine::World& world) {
    engine::Object* root = world.CreateObject("EntryScene");
    root->AddComponent<ui::Canvas>();
    engine::Object* background = world.CreateObject("Background", root);
    background->Rect().Stretch();
    background->AddComponent<ui::Image>()->SetColor(engine::Color::Rgba8(0x1e, 0x23, 0x2b));
    engine::Object* title = world.CreateObject("Message", root);
    title->Rect().Stretch();
    auto* text = title->AddComponent<ui::Text>();
    text->SetText("The module is closed.\nReturn to your course page, or open the module again.");
    text->SetFontSize(24);
    text->SetAlignment(ui::Text::HorizontalAlignment::Center, ui::Text::VerticalAlignment::Middle);
    engine::Object* again = world.CreateObject("OpenModuleButton", root);
    again->Rect().SetAnchors({0.5f, 0.25f}, {0.5f, 0.25f});
    again->Rect().SetSizeDelta({260, 48});
    again->AddComponent<ui::Image>()->SetColor(engine::Color::Rgba8(0x2f, 0x6f, 0xb3));
    auto* button = again->AddComponent<ui::Button>();
    engine::Object* label = world.CreateObject("Label", again);
    label->Rect().Stretch();
    auto* labelText = label->AddComponent<ui::Text>();
    labelText->SetText("Open the module");
    labelText->SetFontSize(20);
    labelText->SetAlignment(ui::Text::HorizontalAlignment::Center, ui::Text::VerticalAlignment::Middle);
    button->OnClick.Subscribe(
        [] { core::AppController::Instance().SetAppState(core::AppState::ModuleScreen); });
}

struct WebApp {
    engine::World world;
    std::shared_ptr<render::WebGLRenderer> renderer;
    std::unique_ptr<ScriptedLearner> learner;
};

WebApp* g_app = nullptr;

void Frame() {
    if (!g_app)
        return;
    g_app->world.Frame();
    if (g_app->learner && g_app->learner->Finished()) {
        if (g_app->learner->Failed())
            engine::Log::Error("Scripted learner failed: " + g_app->learner->Error());
        else
            engine::Log::Info("Scripted learner finished");
        g_app->learner.reset();
    }
}

}  // namespace
}  // namespace cueplay::app

// A scripted learner for unattended runs (the browser test): the same script format as the
// desktop's --script. Returns 0 when the script reads, else 1 with the reason logged.
extern "C" EMSCRIPTEN_KEEPALIVE int cueplay_run_script(const char* text) {
    using namespace cueplay;
    if (!app::g_app)
        return 1;
    std::vector<app::ScriptedLearner::Step> steps;
    std::string error;
    if (!app::ScriptedLearner::Parse(text ? text : "", steps, error)) {
        engine::Log::Error("Scripted learner: " + error);
        return 1;
    }
    // The page's videos play in real time in a browser that may be busy: a wait gets two minutes.
    app::g_app->learner = std::make_unique<app::ScriptedLearner>(app::g_app->world, std::move(steps), 120.0f);
    app::g_app->learner->SetScreenshotTaker([](const std::string& name) {
        engine::Log::Info("Screenshot requested: " + name);
        cueplay_page_screenshot(name.c_str());
    });
    engine::Log::Info("Scripted learner started");
    return 0;
}

int main() {
    using namespace cueplay;
    engine::Application::SetPlatform(engine::RuntimePlatform::Web);
    storage::DataFolders::SetReadOnlyFolder(app::Taken(cueplay_page_folder()));
    storage::DataFolders::SetWritableFolder("/cueplay/data");
    storage::DataFolders::SetConfigFolder("/cueplay/config");
    storage::BrowserStorage::Restore();

    auto* webApp = new app::WebApp();
    engine::World& world = webApp->world;
    auto fonts = render::FontLibrary::Shared();
    std::string error;
    auto renderer = render::WebGLRenderer::Create("#cueplay-canvas", error, fonts);
    if (!renderer) {
        engine::Log::Error("Cannot draw: " + error);
        cueplay_page_failed(("Cannot draw: " + error).c_str());
        return 1;
    }
    webApp->renderer = std::move(renderer);
    ui::UISystem::Get().SetRenderer(webApp->renderer);
    web::PageBridge::SetInstance(std::make_unique<web::BrowserPageBridge>());

    world.Scenes().Register(screens::MODULE_SCENE, screens::BuildModuleScene);
    world.Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
    world.Scenes().Register(screens::INSTRUCTIONS_SCENE, screens::BuildInstructionsScene);
    world.Scenes().Register("EntryScene", app::BuildWebEntryScene);

    std::string scene = app::Taken(cueplay_page_parameter("scene"));
    std::string preview = app::Taken(cueplay_page_parameter("preview-video"));
    if (scene == screens::ACTIVITY_SCENE && !preview.empty()) {
        world.Scenes().OnSceneLoaded.Subscribe([preview](const std::string& name) {
            if (name == screens::ACTIVITY_SCENE)
                screens::ShowActivityScenePreview(preview);
        });
        world.Scenes().LoadSceneAsync(screens::ACTIVITY_SCENE);
    } else {
        // The services of a run, kept across its scenes; the module is named by the page.
        engine::Object* services = world.CreateObject("Services");
        world.MarkPersistent(services);
        services->AddComponent<core::ConfigFile>();
        services->AddComponent<core::AppFocusController>();
        services->AddComponent<loading::ContentLoader>();
        services->AddComponent<loading::ModuleLoader>();
        services->AddComponent<lms::WebMoodleCommunicator>();
        core::AppController::Instance().SetAppState(core::AppState::ModuleScreen);
    }
    engine::Log::Info("cueplay " + std::string(CUEPLAY_VERSION) + " started (browser)");
    app::g_app = webApp;
    emscripten_set_main_loop(app::Frame, 0, false);
    return 0;
}
