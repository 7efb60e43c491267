/*
 * Builds the world in which an activity test runs, going through the same steps as a real lesson.
 * A case first writes lesson files into a temporary folder, then Build packs them into a bundle,
 * starts a world with config, content loader and module loader, and plays the module. The order is
 * fixed: files written after packing are not in the bundle, and the loaders exist only once
 * StartWorld has run. Play waits on the content events that StartWorld's subscription records, and
 * the finished module is then read from the AppController singleton. The screen around the
 * activities is either hand-built or the real scene, chosen by a flag that is read while the world
 * starts.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "content/loading/ContentLoader.h"
#include "content/loading/modules/Module.h"
#include "content/loading/modules/ModuleLoader.h"
#include "core/AppController.h"
#include "core/ConfigFile.h"
#include "platform/engine/Application.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "playback/shell/ActivityUI.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/scenes/ActivityScene.h"
#include "tests/core/CoreTestSupport.h"
#include "tests/platform/bundle/BundleFixture.h"
#include "tests/support/TestWorld.h"
#include "video/IVideoButtonHandler.h"
#include "video/VideoButtonControl.h"
#include "widgets/ImageActivityButton.h"
#include "widgets/TextActivityButton.h"

namespace cueplay::activities::testing {

namespace fs = std::filesystem;
using cueplay::testing::StepUntilAnswered;
using cueplay::testing::TempDataFolders;
using cueplay::testing::TestWorld;
using engine::Object;
using engine::Vec2;

// Boxes are painted in list order, so where two overlap the later one wins.
struct Box {
    int x, y, w, h;  // lesson coordinates: top-left corner, y down
    uint32_t rgba;   // 0xRRGGBBAA
};

// An 854 x 480 colour map (or any size): black (or `background`, 0xRRGGBBAA), with flat boxes
// painted over it.
inline void WriteColorMap(const fs::path& path, const std::vector<Box>& boxes, int width = 854,
                          int height = 480, uint32_t background = 0x000000ff) {
    // RGBA32 fixes the byte order as R, G, B, A on any machine, and SDL_MapRGBA packs colours to
    // suit, so the PNG does not depend on endianness.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGBA(s->format, (background >> 24) & 0xff, (background >> 16) & 0xff,
                             (background >> 8) & 0xff, background & 0xff));
    for (const Box& b : boxes) {
        SDL_Rect r{b.x, b.y, b.w, b.h};
        // Each channel is shifted down and masked: 0x3366aaff gives red 0x33, green 0x66, blue
        // 0xaa and alpha 0xff. Filling overwrites pixels without blending, so the stored colour is
        // exactly the box's.
        SDL_FillRect(s, &r,
                     SDL_MapRGBA(s->format, (b.rgba >> 24) & 0xff, (b.rgba >> 16) & 0xff,
                                 (b.rgba >> 8) & 0xff, b.rgba & 0xff));
    }
    // IMG_SavePNG returns 0 on success. ASSERT_EQ leaves the function on failure, which is why
    // this helper has to return void.
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// The screen position (854 x 520 screen) of a lesson position.
inline Vec2 ScreenOf(int xmlX, int xmlY) {
    // Lesson y runs down from the top of a 480-high area while screen y runs up from the bottom,
    // so y is flipped. The half pixel aims at the middle of the pixel: lesson (120, 200) becomes
    // screen (120.5, 279.5).
    return {static_cast<float>(xmlX) + 0.5f, 480.0f - static_cast<float>(xmlY) - 0.5f};
}

// Answers the video-choice buttons as the interactive controller does: the clicked one is
// selected, the others deselected.
class VideoChoiceHandler : public engine::Component, public video::IVideoButtonHandler {
  public:
    // btnInd is an index into UIPrefabs::VideoButtons and must lie within it. The other buttons
    // are deselected first, so by the time the clicked one is selected no second button is still
    // marked.
    void PlayVideoButton(int btnInd) override {
        auto& buttons = playback::UIPrefabs::Instance()->VideoButtons;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (static_cast<int>(i) != btnInd)
                buttons[i]->DeselectButton();
        }
        buttons[static_cast<size_t>(btnInd)]->SelectButton();
    }
};

// A module's files in a folder, packed by `cueplay pack` onto a file:// content host, opened by the
// content loader and built by the module loader, with a small activity screen (containers,
// templates, side panel, submit button, three video-choice buttons, toast) around the activities.
class ModuleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // The platform is static state shared by the whole process, so it is set before any world
        // is created.
        engine::Application::SetPlatform(engine::RuntimePlatform::Linux);
        // Both folders are siblings of the writable data folder, so neither the lesson sources nor
        // the content host lie inside the data the player itself writes.
        host = folders.Writable().parent_path() / "host";
        lesson = folders.Writable().parent_path() / "lesson";
        fs::create_directories(host / "assetbundles");
        fs::create_directories(lesson);
    }
    // Destroys the world while the temporary folders still exist. The raw pointers kept by the
    // fixture point into that world and must not be used afterwards.
    void TearDown() override { tw.reset(); }

    // Files lie directly in the lesson folder even when the documents refer to them with a folder,
    // such as steps/ or images/.
    void Write(const std::string& name, const std::string& text) {
        bundle::testing::Spit(lesson / name, text);
    }
    void Map(const std::string& name, const std::vector<Box>& boxes) { WriteColorMap(lesson / name, boxes); }
    // Every picture has the same pixels, a small box in the corner of a 16 x 16 black square, so a
    // case can tell pictures apart by name but not by content.
    void Picture(const std::string& name) {
        WriteColorMap(lesson / name, {{0, 0, 8, 8, 0x3366aaff}}, 16, 16);
    }

    // A point-and-click node's two documents: the index and the step document.
    void PointAndClick(const std::string& base, const std::vector<std::string>& correct,
                       const std::string& step) {
        // The index points to the step document and lists the correct answers; the step document
        // holds the question itself. For base "tools" the files are tools.xml and tools_pac.xml,
        // and a lesson node has to name the first.
        std::string index = "<PointAndClick><PointAndClickXML>steps/" + base +
                            "_pac.xml</PointAndClickXML><CorrectAnswerList>";
        // Answers go into the XML unescaped, so a name containing & or < would have to be passed
        // already escaped.
        for (const std::string& answer : correct)
            index += "<Answer>" + answer + "</Answer>";
        Write(base + ".xml", index + "</CorrectAnswerList></PointAndClick>");
        Write(base + "_pac.xml", step);
    }

    // Forced: the cases pack faulty content on purpose, to see what the player makes of it.
    void Pack(const std::string& bundleName = "fixture") {
        // Both paths are quoted for the command line because temporary folders may contain spaces.
        // The bundle's file name and its --name are kept the same.
        bundle::testing::CommandResult packed = bundle::testing::RunCueplay(
            "pack " + bundle::testing::Quote(lesson.string()) + " -o " +
            bundle::testing::Quote((host / "assetbundles" / bundleName).string()) + " --name " + bundleName +
            " --force");
        ASSERT_EQ(packed.status, 0) << packed.output;
    }

    // Expects SetUp to have created the folders. Can be called without Build when a case packs
    // several bundles or plays a profile of its own.
    void StartWorld() {
        // Written before the world exists, so the ConfigFile component finds it however early it
        // reads. The URL names the host folder, the parent of assetbundles, where Pack puts its
        // output.
        bundle::testing::Spit(folders.ReadOnly() / "config.txt",
                              "content-host-url: file://" + host.string() + "/\n");
        tw = std::make_unique<TestWorld>();
        engine::World& w = tw->World();
        w.CreateObject("Config")->AddComponent<core::ConfigFile>();
        contentLoader = w.CreateObject("ContentLoader")->AddComponent<loading::ContentLoader>();
        moduleLoader = w.CreateObject("ModuleLoader")->AddComponent<loading::ModuleLoader>();
        // Both subscriptions are made before anything is played, so the first module's events are
        // recorded too. The lambdas capture the fixture, which outlives the world.
        moduleLoader->OnModuleStarted.Subscribe(
            [this](loading::ModuleLoader&, const loading::ModuleLoadArgs& a) {
                started.push_back(a.Profile);
            });
        contentLoader->OnContentDownloaded.Subscribe(
            [this](loading::ContentLoader&, const loading::ContentLoadArgs& a) {
                contentEvents.push_back(a);
            });
        // Read once, here: a case that wants the real scene has to set realScene and screenSize
        // before Build or StartWorld.
        if (realScene)
            LoadActivityScene();
        else
            BuildShell();
    }

    // The application's own activity screen instead of the small one, on a screen of this size.
    bool realScene = false;
    // Used only with realScene; the small screen does not apply it.
    engine::ScreenInfo screenSize{854, 520};

    // Packs, starts the world and builds the module; fails the test when it does not build.
    std::shared_ptr<loading::Module> Build(const std::string& type = "") {
        Pack();
        StartWorld();
        // The second argument repeats Pack's default bundle name, so the two have to change
        // together.
        return Play(loading::ModuleProfile("Fixture", "fixture", type, ""));
    }

    std::shared_ptr<loading::Module> Play(const loading::ModuleProfile& profile) {
        // Events pile up over the fixture's life, so the wait is for one more than before. With
        // one event from an earlier module it waits for the second; checking for a non-empty list
        // would return at once on the old answer.
        size_t before = contentEvents.size();
        moduleLoader->PlayModule(profile, nullptr);
        EXPECT_TRUE(StepUntilAnswered(*tw, [&] { return contentEvents.size() > before; }));
        // Null when no module was built. The event alone does not mean success, since a failed
        // load is an answer as well, so callers check the pointer.
        return core::AppController::Instance().GetModule();
    }

    // Uses EXPECT because ASSERT cannot return from a function with a result. An index past the
    // end throws std::out_of_range from at(), which ends the case.
    template <class T>
    T& Activity(size_t i) {
        auto module = core::AppController::Instance().GetModule();
        EXPECT_TRUE(module && i < module->Activities.size());
        auto* activity = dynamic_cast<T*>(module->Activities.at(i).get());
        EXPECT_NE(activity, nullptr) << "activity " << i << " is of another class";
        return *activity;
    }

    // A click at a lesson position: down in one frame, up in the next.
    void ClickAt(int xmlX, int xmlY, InteractiveActivity& activity) {
        Vec2 p = ScreenOf(xmlX, xmlY);
        tw->Input().PrimaryDown(p);
        tw->Step();
        // The activity is updated by hand after each frame, so that it sees the press and the
        // release as two separate states of the input.
        activity.UpdateActivity();
        tw->Input().PrimaryUp(p);
        tw->Step();
        activity.UpdateActivity();
    }

    std::string ToastText() const {
        std::string text = toastText ? toastText->GetText() : std::string();
        // Trailing white space is dropped, so "Both.\n" compares equal to "Both.". The cast is
        // needed because std::isspace is undefined for negative char values.
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        return text;
    }
    // Prefabs and Toast dereference singletons that exist only after the screen has been built, so
    // neither can be called before StartWorld.
    playback::UIPrefabs& Prefabs() { return *playback::UIPrefabs::Instance(); }
    playback::FeedbackToastUI& Toast() { return *playback::FeedbackToastUI::Instance(); }
    // Tests each child's own flag, not its parents', so children of a hidden panel still count.
    // Objects already marked for destruction are left out because they can remain in the child
    // list for a while.
    std::vector<Object*> ActiveChildren(Object* parent) const {
        std::vector<Object*> out;
        for (Object* c : parent->Children())
            if (c->IsActiveSelf() && !c->IsPendingDestroy())
                out.push_back(c);
        return out;
    }

    TempDataFolders folders;
    fs::path host, lesson;
    std::unique_ptr<TestWorld> tw;
    // The world owns both loaders and the screen objects below; these are plain pointers for
    // access and are null until StartWorld.
    loading::ContentLoader* contentLoader = nullptr;
    loading::ModuleLoader* moduleLoader = nullptr;
    // One entry for each module start, in order, so a case can check what was started and how
    // often.
    std::vector<loading::ModuleProfile> started;
    std::vector<loading::ContentLoadArgs> contentEvents;
    // Set by BuildShell only. LoadActivityScene leaves it null, and ToastText then returns an
    // empty string.
    ui::Text* toastText = nullptr;
    Object* overlayParent = nullptr;
    Object* sidePanelLayout = nullptr;
    Object* textFlow = nullptr;

  private:
    void LoadActivityScene() {
        // The screen size and the fake media player are put in place before the scene is loaded,
        // so that the scene is built with them.
        tw->World().Screen() = screenSize;
        media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
            return o.AddComponent<media::FakeMediaPlayer>();
        };
        tw->World().Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
        tw->World().Scenes().LoadSceneAsync(screens::ACTIVITY_SCENE);
        // The scene loads asynchronously, so frames have to pass before Prefabs() has an instance
        // to return.
        tw->Step(2);
        playback::UIPrefabs& prefabs = Prefabs();
        overlayParent = prefabs.OverlayContentParent.Get();
        sidePanelLayout = prefabs.SidePanelLayout.Get();
        textFlow = prefabs.TextOptionsFlowLayout.Get();
    }

    // The size of 200 x 60 gives each copy a real area, without which a click could not hit it.
    Object* Template(const std::string& name, Object* parent) {
        Object* o = tw->World().CreateObject(name, parent);
        o->Rect().SetSizeDelta({200, 60});
        return o;
    }

    // The background image sits on the option itself and the text on a child, so the background
    // covers the whole option and can be recoloured without touching the label.
    Object* TextOption(const std::string& name, Object* parent) {
        Object* o = Template(name, parent);
        auto* back = o->AddComponent<ui::Image>();
        o->AddComponent<ui::LayoutElement>()->preferredHeight = 60;
        auto* label = tw->World().CreateObject("Label", o)->AddComponent<ui::Text>();
        o->AddComponent<widgets::TextActivityButton>()->SetElements(label, nullptr, back);
        return o;
    }

    void BuildShell() {
        engine::World& w = tw->World();
        Object* scene = w.CreateObject("ActivityScene");
        Object* content = w.CreateObject("ContentParent", scene);
        // The height of 480 is the one ScreenOf flips y about, so the two must stay equal.
        content->Rect().Place({0, 0}, {0, 0}, {606, 480});
        overlayParent = w.CreateObject("OverlayContentParent", content);
        overlayParent->Rect().Stretch();
        Object* sidePanel = w.CreateObject("SidePanel", scene);
        sidePanel->AddComponent<ui::Image>();
        sidePanelLayout = w.CreateObject("SidePanelLayout", sidePanel);
        auto* instructions = w.CreateObject("TextInstructions", sidePanel)->AddComponent<ui::Text>();
        textFlow = w.CreateObject("TextOptionsFlowLayout", content);
        Object* imageFlow = w.CreateObject("ImageOptionsFlowLayout", content);
        Object* videoChoicesBG = w.CreateObject("VideoChoicesBG", scene);
        Object* submit = w.CreateObject("SubmitButton", sidePanel);
        submit->AddComponent<ui::Image>();
        auto* submitButton = submit->AddComponent<ui::Button>();

        Object* templates = w.CreateObject("Templates", scene);
        // Switching off the parent hides every template at once while leaving each template's own
        // active flag alone.
        templates->SetActive(false);
        Object* overlay = Template("PaCOverlay", templates);
        overlay->AddComponent<ui::Image>();
        Object* grey = Template("PaCGrayscaleOverlay", templates);
        grey->AddComponent<ui::Image>()->SetColor({0.5f, 0.5f, 0.5f, 1});
        Object* text = TextOption("TextPaCButton", templates);
        Object* large = TextOption("TextPaCButtonLarge", templates);
        Object* left = TextOption("TextPaCButtonLeft", templates);
        Object* image = Template("ImagePaCButton", templates);
        auto* picture = image->AddComponent<ui::Image>();
        auto* highlight = w.CreateObject("Highlight", image)->AddComponent<ui::Image>();
        image->AddComponent<widgets::ImageActivityButton>()->SetElements(picture, highlight);

        auto* handler = scene->AddComponent<VideoChoiceHandler>();
        std::vector<engine::Handle<video::VideoButtonControl>> videoButtons;
        for (int i = 0; i < 3; ++i) {
            Object* b = w.CreateObject("VideoButton" + std::to_string(i), videoChoicesBG);
            // Kept inactive until its elements and controller are set, so that nothing run on
            // activation meets a half-wired button.
            b->SetActive(false);
            auto* graphic = b->AddComponent<ui::Image>();
            auto* button = b->AddComponent<ui::Button>();
            button->SetTargetGraphic(graphic);
            auto* control = b->AddComponent<video::VideoButtonControl>();
            control->SetElements({button, nullptr, nullptr, nullptr, nullptr});
            control->SetInteractiveController(handler);
            b->SetActive(true);
            // Added in creation order, so the position in VideoButtons matches the number in the
            // object's name and the index PlayVideoButton receives.
            videoButtons.emplace_back(control);
        }

        Object* shell = w.CreateObject("Shell", scene);
        // Same pattern as the video buttons: the shell is activated at the very end, after the
        // prefab references, submit button and toast elements have been filled in.
        shell->SetActive(false);
        auto* prefabs = shell->AddComponent<playback::UIPrefabs>();
        prefabs->ContentParent = content;
        prefabs->OverlayContentParent = overlayParent;
        prefabs->SidePanelLayout = sidePanelLayout;
        prefabs->TextOptionsFlowLayout = textFlow;
        prefabs->ImageOptionsFlowLayout = imageFlow;
        prefabs->TextInstructions = instructions;
        prefabs->PaCOverlay = overlay;
        prefabs->PaCGrayscaleOverlay = grey;
        prefabs->TextPaCButton = text;
        prefabs->TextPaCButtonLarge = large;
        prefabs->TextPaCButtonLeft = left;
        prefabs->ImagePaCButton = image;
        prefabs->VideoButtons = videoButtons;
        prefabs->VideoChoicesBG = videoChoicesBG;
        prefabs->SetSubmitButton(submitButton);
        shell->AddComponent<playback::ActivityUI>();
        auto* toast = shell->AddComponent<playback::FeedbackToastUI>();
        Object* toastRoot = w.CreateObject("Toast", shell);
        toastText = w.CreateObject("ToastText", toastRoot)->AddComponent<ui::Text>();
        playback::FeedbackToastUI::Elements elements;
        // The toast and the fixture share one text object, so ToastText reads exactly what the
        // toast wrote. The remaining elements keep their defaults.
        elements.text = toastText;
        toast->SetElements(elements);
        shell->SetActive(true);
    }
};

}  // namespace cueplay::activities::testing
