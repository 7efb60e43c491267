/*
 * Builds the activity screen in a test world around a real InteractiveController and lets a test
 * drive it frame by frame. A test describes steps with Node, queues them with Add or AddVideo and
 * calls Start, which hands them to a module and has the scene built. From then on Run and RunUntil
 * move the scripted player's clock and the world together, while the test reads the fixture's
 * pointers and the calls FakeActivity has recorded. The second fixture adds a temporary folder for
 * preferences.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/InteractiveActivity.h"
#include "activities/VideoActivity.h"
#include "core/AppController.h"
#include "core/AppFocusController.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/storage/DataFolders.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playback/InteractiveController.h"
#include "playback/shell/FeedbackToastUI.h"
#include "playback/shell/UIPrefabs.h"
#include "scoring/SuspendData.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TestWorld.h"

namespace cueplay::playback::testing {

using activities::CuePoint;
using core::AppController;
using core::AppState;
using media::FakeMediaPlayer;

// Seconds per frame, shared by the world and the scripted player's clock so that the two keep
// pace: 0.05 s is 50 ms, or 20 frames for one second.
constexpr double FRAME = 0.05;

struct TestNode : XMLSchema::NodeBase {};

// An answerable step whose answers the test gives; it records what the controller asks of it.
class FakeActivity : public activities::InteractiveActivity {
  public:
    FakeActivity(std::string name, const TestNode& node, bool uiAtStart)
        : InteractiveActivity(std::move(name), "", ActivityType::PointAndClick, node, std::nullopt),
          _uiAtStart(uiAtStart) {
        // Reads the member Name, because the parameter has already been moved into the base class.
        VideoPaths = std::vector<std::string>{"/videos/" + Name + ".mp4"};
    }
    bool GenerateUIAtStart() const override { return _uiAtStart; }
    // Keeps the index of each call in order, so a test can tell a question built twice from one
    // built once: {0} against {0, 0}.
    void GenerateUI(int k) override { Generated.push_back(k); }
    void DestroyUI() override { ++Destroyed; }
    void OnCuePoint(int k) override { CueCalls.push_back(k); }
    void StopInteraction() override { ++Stopped; }
    // A right answer reports completion, while a wrong one reports only a failed attempt; whether
    // the step then ends is decided outside this class.
    void Answer(bool correct) {
        if (correct)
            RegisterCompletion(std::nullopt);
        else
            RegisterAttempt(false, std::nullopt);
    }

    std::vector<int> Generated;
    std::vector<int> CueCalls;
    int Destroyed = 0;
    int Stopped = 0;

  private:
    bool _uiAtStart;
};

// Makes a node with one video and the given cue points, copied field by field into the schema's
// own cue type. Node({{3.0f, true, 1.0f}}) gives one cue at 3 s that loops back to 1 s.
inline TestNode Node(std::vector<CuePoint> cues, int attempts = 3, bool replay = false,
                     bool skipVideoEnd = true) {
    TestNode node;
    node.attempts = attempts;
    XMLSchema::Video video;
    video.path = "clip.mp4";
    video.enableVideoReplay = replay;
    video.skipVideoEnd = skipVideoEnd;
    node.Videos.push_back(video);
    for (const CuePoint& c : cues) {
        XMLSchema::CuePoint cue;
        cue.Time = c.Time;
        cue.looping = c.Loops;
        cue.loopStart = c.LoopStart;
        node.CuePoints.push_back(cue);
    }
    return node;
}

// The pointers to screen parts are null until Start has had the scene built. The world owns those
// objects, so the fixture never deletes them.
class InteractiveControllerTest : public ::testing::Test {
  protected:
    // Only registers the scene builders; they run when a scene is loaded. A derived fixture can
    // therefore still set realPlayer in its own constructor, which runs after this one.
    InteractiveControllerTest() : tw(FRAME) {
        auto& w = tw.World();
        w.Screen() = {854, 520};
        w.Scenes().Register("ActivityScene", [this](engine::World& world) { BuildScreen(world); });
        // Stands in for the screen that follows the run. Its single object exists so that Ended
        // can find it by name.
        w.Scenes().Register("ModuleScene", [](engine::World& world) { world.CreateObject("ModuleScreen"); });
        engine::Object* focusObject = w.CreateObject("Focus");
        // Keeps the focus controller alive when the activity or module scene is loaded.
        w.MarkPersistent(focusObject);
        focus = focusObject->AddComponent<core::AppFocusController>();
    }

    // Creates the objects, adds their components and wires them through SetElements, with each
    // part made before the one that refers to it. The pointers a test needs are stored in the
    // fixture on the way.
    void BuildScreen(engine::World& w) {
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        engine::Object* holder = w.CreateObject("LoadingScreen", root);
        engine::Object* overlay = w.CreateObject("Overlay", holder);
        engine::Object* loading = w.CreateObject("Loading", overlay);
        engine::Object* error = w.CreateObject("Error", overlay);
        engine::Object* retry = w.CreateObject("Retry", error);
        engine::Object* cancel = w.CreateObject("Cancel", loading);
        auto* screen = holder->AddComponent<screens::ConnectionScreenController>();
        screen->SetElements({overlay, loading, error, retry, cancel, nullptr, nullptr, nullptr});

        engine::Object* playerObject = w.CreateObject("ActivityVideo", root);
        // Both branches set mediaPlayer, so the wiring after them is the same for either player.
        // Only the scripted branch sets player.
        if (realPlayer) {
            media::MediaBackend::Current().AudioOutput = false;
            mediaPlayer = media::MediaBackend::AddMediaPlayer(*playerObject);
        } else {
            player = playerObject->AddComponent<FakeMediaPlayer>();
            // The scripted video lasts 20 s, so a cue point needs an earlier time to be reached.
            player->GetScript().durationMs = 20000;
            mediaPlayer = player;
        }
        auto* video = playerObject->AddComponent<video::StreamVideoController>();
        video->SetPlayer(mediaPlayer);
        videoPlayer = video;
        video->SetLoadingScreen(screen);
        bg = w.CreateObject("BG", root)->AddComponent<ui::Image>();
        replay = w.CreateObject("Replay", root);

        engine::Object* toastObject = w.CreateObject("Toast", root);
        toastObject->Rect().Place({0.5f, 1}, {0, -40}, {500, 80});
        toastObject->AddComponent<ui::Image>();
        auto* animator = toastObject->AddComponent<ui::Animator>();
        next = w.CreateObject("Next", toastObject);
        toastText = w.CreateObject("Text", toastObject)->AddComponent<ui::Text>();
        toast = toastObject->AddComponent<FeedbackToastUI>();
        toast->SetElements({w.CreateObject("Incorrect", toastObject), w.CreateObject("Correct", toastObject),
                            w.CreateObject("Info", toastObject), w.CreateObject("Collapse", toastObject),
                            next, toastText, animator, toastObject});
        toast->SetTiming(1.0f, 0.0f, 1.0f);

        engine::Object* shell = w.CreateObject("Shell", root);
        auto* prefabs = shell->AddComponent<UIPrefabs>();
        // Each choice button gets a scripted player of its own, even when the main video uses
        // libmpv. Run does not advance these clocks.
        for (int i = 0; i < 3; ++i) {
            engine::Object* b = w.CreateObject("VideoButton" + std::to_string(i), root);
            auto* clipPlayer = b->AddComponent<FakeMediaPlayer>();
            auto* clip = b->AddComponent<video::StreamVideoController>();
            clip->SetPlayer(clipPlayer);
            auto* control = b->AddComponent<video::VideoButtonControl>();
            control->SetElements({nullptr, nullptr, nullptr, nullptr, clip});
            prefabs->VideoButtons.emplace_back(control);
        }
        // Layouts and controls of the screen's own making: only the shell knows them.
        fullscreen = w.CreateObject("Fullscreen", root);
        fullscreenInteractive = w.CreateObject("FullscreenInteractive", root);
        cropped = w.CreateObject("Cropped", root);
        controls = w.CreateObject("Controls", root);
        auto* manager = shell->AddComponent<video::InteractiveVideoManager>();
        std::vector<video::VideoButtonControl*> choices;
        // The prefab list holds wrappers around the controls, while the manager takes plain
        // pointers.
        for (auto& b : prefabs->VideoButtons)
            choices.push_back(b.Get());
        manager->SetElements({fullscreen, fullscreenInteractive, cropped, choices, nullptr});
        auto* videoUI = controls->AddComponent<video::StreamVideoUI>();
        // Just the two parts set below are filled in; the others keep their defaults.
        video::StreamVideoUI::Elements controlParts;
        controlParts.videoController = video;
        controlParts.controls = controls;
        videoUI->SetElements(controlParts);
        auto* activityUI = shell->AddComponent<ActivityUI>();
        ActivityUI::Elements e;
        e.videoPlayer = video;
        e.playerManager = manager;
        e.videoUI = videoUI;
        e.bgImage = bg;
        e.loadingScreen = screen;
        e.replayButton = replay;
        activityUI->SetElements(e);
        // Added last, when everything it reaches through ActivityUI has been wired.
        controller = shell->AddComponent<InteractiveController>();
        controller->SetActivityUI(activityUI);
    }

    // Call it before Start, which moves the list into the module. The returned pointer stays valid
    // across that move, because only the owning pointers move and not the activities themselves.
    FakeActivity* Add(std::string name, const TestNode& node, bool uiAtStart = false) {
        auto activity = std::make_unique<FakeActivity>(std::move(name), node, uiAtStart);
        FakeActivity* raw = activity.get();
        activities.push_back(std::move(activity));
        return raw;
    }

    // A plain video step.
    activities::ActivityBase* AddVideo(std::string name) {
        // The name is copied, not moved, since the paths below still need it.
        auto activity = std::make_unique<activities::VideoActivity>(name, name + ".mp4");
        activity->VideoPaths = std::vector<std::string>{"/videos/" + name + ".mp4"};
        activities::ActivityBase* raw = activity.get();
        activities.push_back(std::move(activity));
        return raw;
    }

    // Starts the run: the activity scene is built and the controller starts its module.
    void Start(AppState state) {
        loading::ModuleProfile profile;
        profile.DisplayName = "Pump Check";
        // The module is set before the state, so the steps are in place when the state change
        // starts the run. The list is given away here, and later additions would not reach this
        // module.
        AppController::Instance().SetModule(
            std::make_shared<loading::Module>(profile, std::move(activities)));
        AppController::Instance().SetAppState(state);
        // A few frames let the scene load and the controller begin. The real player opens its file
        // in its own time, so that case also waits until a current activity exists.
        tw.Step(3);
        if (realPlayer)
            media::testing::PumpUntil(tw, [&] { return controller && controller->CurrentActivity(); });
        // A failed ASSERT returns from Start only; the test that called it goes on with its next
        // line.
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->CurrentActivity(), nullptr);
    }

    // Frames in which the fake video's clock moves with the frame time.
    void Run(double seconds) {
        // The small margin absorbs rounding in the summed frame times. Without it a sum just below
        // the target would add a frame; Run(0.2) is meant to give exactly 4.
        for (double t = 0; t < seconds - 1e-9; t += FRAME) {
            // The clock moves first, so the world sees the new video time in the same frame.
            player->AdvanceMs(FRAME * 1000);
            tw.Step();
        }
    }

    // Tests the condition before each frame, so one that already holds costs no time, and once
    // more after the last frame. The limit counts simulated seconds, not real ones.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
        for (double t = 0; t < maxSeconds; t += FRAME) {
            if (done())
                return true;
            Run(FRAME);
        }
        return done();
    }

    // Compares the whole recorded text of a call, arguments included, and not a part of it.
    bool Called(const std::string& call) const {
        const auto& calls = player->Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // Goes through mediaPlayer and so works with either player.
    double TimeSeconds() const { return mediaPlayer->CurrentTimeMs() / 1000.0; }
    // Looks for the name anywhere in the dumped tree, so no other object in a test may have a name
    // containing ModuleScreen.
    bool Ended() const { return tw.DumpTree().find("ModuleScreen") != std::string::npos; }

    // Declared first and so destroyed last, after the other members.
    cueplay::testing::TestWorld tw;
    core::AppFocusController* focus = nullptr;
    // Holds the steps only between Add and Start; afterwards the module owns them.
    std::vector<std::unique_ptr<activities::ActivityBase>> activities;
    // Set before Start for libmpv instead of the scripted player; `player` is then none.
    bool realPlayer = false;
    media::MediaPlayer* mediaPlayer = nullptr;
    video::StreamVideoController* videoPlayer = nullptr;
    // Run, RunUntil and Called use this without a check. A test on the real player steps the world
    // with the PumpUntil and PumpFor helpers instead.
    FakeMediaPlayer* player = nullptr;
    ui::Image* bg = nullptr;
    engine::Object* fullscreen = nullptr;
    engine::Object* fullscreenInteractive = nullptr;
    engine::Object* cropped = nullptr;
    engine::Object* controls = nullptr;
    engine::Object* replay = nullptr;
    engine::Object* next = nullptr;
    ui::Text* toastText = nullptr;
    FeedbackToastUI* toast = nullptr;
    InteractiveController* controller = nullptr;
};

// The same, with the preferences (playback rate, captions) in a folder of the test's own, never
// the user's.
class ControllerWithOwnPreferences : public InteractiveControllerTest {
  protected:
    ControllerWithOwnPreferences() {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the path
        // is taken from the same string after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "cueplay-prefs-XXXXXX").string();
        folder = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::path();
        storage::DataFolders::SetConfigFolder(folder);
    }
    ~ControllerWithOwnPreferences() override {
        // The override is cleared before the folder it names is removed.
        storage::DataFolders::SetConfigFolder({});
        std::error_code ignored;
        // The overload with an error code reports a failed removal without throwing, which matters
        // because an exception leaving a destructor ends the program.
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

}  // namespace cueplay::playback::testing
