/*
 * Covers three parts of the video screens: the timestamp text, the manager that switches between
 * player layouts, and the overlay with its seek slider and fading controls. The manager tests
 * compare the set of active objects after each switch, which shows leftovers of the previous
 * layout as well as the new one. The overlay tests run a scripted player under a stepped clock, so
 * seeks can be read from its recorded calls and idle time is exact to the frame.
 */
#include "video/InteractiveVideoManager.h"

#include <gtest/gtest.h>

#include "platform/engine/Input.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "tests/support/TestWorld.h"
#include "video/StreamVideoUI.h"

namespace cueplay::video {
namespace {

TEST(StreamVideoUITimestampTest, MinutesAndSeconds) {
    // Fractions of a second are dropped, so 65.7 gives 01:05, and minutes run on past the hour, so
    // 3600 gives 60:00.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00"}, {65.7f, "01:05"}, {599.0f, "09:59"}, {600.0f, "10:00"}, {3600.0f, "60:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(StreamVideoUI::GetTimestampString(seconds), text) << seconds;
}

class InteractiveVideoManagerTest : public ::testing::Test {
  protected:
    InteractiveVideoManagerTest() {
        auto& w = tw.World();
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        full = w.CreateObject("Full", root);
        interactive = w.CreateObject("Interactive", root);
        cropped = w.CreateObject("Cropped", root);
        std::vector<VideoButtonControl*> buttons;
        for (int i = 0; i < 3; ++i) {
            engine::Object* b = w.CreateObject("VideoButton" + std::to_string(i), root);
            auto* clipPlayer = b->AddComponent<media::FakeMediaPlayer>();
            auto* clip = b->AddComponent<StreamVideoController>();
            clip->SetPlayer(clipPlayer);
            auto* control = b->AddComponent<VideoButtonControl>();
            // These tests only look at which objects are active, so each button gets its clip
            // controller and null for the other elements.
            control->SetElements({nullptr, nullptr, nullptr, nullptr, clip});
            buttons.push_back(control);
            choices.push_back(b);
        }
        manager = root->AddComponent<InteractiveVideoManager>();
        manager->SetElements({full, interactive, cropped, buttons});
        tw.Step(2);
    }

    // Lists the active objects in a fixed order, layouts first and then choices, each name
    // followed by a space. One string comparison thus checks both what is shown and what is
    // hidden.
    std::string Active() const {
        std::string out;
        for (engine::Object* o : {full, interactive, cropped})
            if (o->IsActiveSelf())
                out += o->Name() + " ";
        for (engine::Object* o : choices)
            if (o->IsActiveSelf())
                out += o->Name() + " ";
        return out;
    }

    cueplay::testing::TestWorld tw;
    engine::Object* full = nullptr;
    engine::Object* interactive = nullptr;
    engine::Object* cropped = nullptr;
    std::vector<engine::Object*> choices;
    InteractiveVideoManager* manager = nullptr;
};

TEST_F(InteractiveVideoManagerTest, ExactlyOneLayoutIsActiveWhicheverCameBefore) {
    EXPECT_EQ(Active(), "Interactive ") << "after start-up";
    manager->ShowVideoChoicePlayers(2);
    EXPECT_EQ(Active(), "VideoButton0 VideoButton1 ");
    EXPECT_EQ(manager->CurrentPlayer(), nullptr);
    manager->ShowVideoChoicePlayers(3);
    EXPECT_EQ(Active(), "VideoButton0 VideoButton1 VideoButton2 ");
    // Going from three choices to two and then to another layout would leave a stale button active
    // if a switch only turned things on.
    manager->ShowVideoChoicePlayers(2);
    manager->ShowCroppedPlayer();
    EXPECT_EQ(Active(), "Cropped ");
    manager->ShowFullscreenPlayer();
    manager->ShowFullscreenPlayer();
    EXPECT_EQ(Active(), "Full ");
    EXPECT_TRUE(tw.Logs().Contains("Showing players: 3"));
    EXPECT_TRUE(tw.Logs().Contains("Showing cropped players"));
}

class StreamVideoUITest : public ::testing::Test {
  protected:
    // Frames of 0.05 s keep the multi-second waits short: three seconds take 60 frames.
    StreamVideoUITest() : tw(0.05) {
        auto& w = tw.World();
        engine::Object* root = w.CreateObject("Canvas");
        root->AddComponent<ui::Canvas>();
        engine::Object* playerObject = w.CreateObject("Video", root);
        player = playerObject->AddComponent<media::FakeMediaPlayer>();
        // At 100000 ms, slider positions convert easily: 25000 ms is 0.25, and a slider value of
        // 0.5 seeks to 50000.
        player->GetScript().durationMs = 100000;
        video = playerObject->AddComponent<StreamVideoController>();
        video->SetPlayer(player);
        controls = w.CreateObject("Controls", root);
        icon = controls->AddComponent<ui::Image>();
        // An alpha other than 1 lets the fade test tell a return to the graphic's own alpha from a
        // return to full opacity.
        icon->SetAlpha(0.8f);
        slider = w.CreateObject("Seek", controls)->AddComponent<ui::Slider>();
        overlay = root->AddComponent<StreamVideoUI>();
        StreamVideoUI::Elements e;
        e.videoController = video;
        e.controls = controls;
        e.videoSeekSlider = slider;
        overlay->SetElements(e);
        tw.Step();
        video->LoadVideo("/videos/clip.mp4", true, false);
        tw.Step();
    }

    cueplay::testing::TestWorld tw;
    media::FakeMediaPlayer* player = nullptr;
    StreamVideoController* video = nullptr;
    engine::Object* controls = nullptr;
    ui::Image* icon = nullptr;
    ui::Slider* slider = nullptr;
    StreamVideoUI* overlay = nullptr;
};

TEST_F(StreamVideoUITest, TheSliderFollowsThePlayerWithoutSeekingAndScrubbingPausesAndResumes) {
    player->AdvanceMs(25000);
    // Forgets the calls made so far, so the loop below sees only what the next frame causes.
    player->ClearCalls();
    tw.Step();
    EXPECT_NEAR(slider->Value(), 0.25f, 0.01f);
    for (const auto& call : player->Calls())
        EXPECT_EQ(call.rfind("Seek", 0), std::string::npos) << "the overlay's own update seeks nothing";

    overlay->OnVideoSliderDown();
    EXPECT_FALSE(video->IsPlaying());
    // Setting the value while the slider is held stands for a drag and has to reach the player as
    // a seek at once, with no frame run in between.
    slider->SetValue(0.5f);
    EXPECT_EQ(player->Calls().back(), "Seek 50000");
    overlay->OnVideoSliderUp();
    EXPECT_TRUE(video->IsPlaying());

    tw.Step();  // the seek finishes
    video->Pause();
    tw.Step();
    ASSERT_FALSE(video->IsPlaying());
    // Releasing the slider resumes only a video that was playing when it was pressed, so the same
    // press and release must leave this one paused.
    overlay->OnVideoSliderDown();
    overlay->OnVideoSliderUp();
    EXPECT_FALSE(video->IsPlaying()) << "a paused video stays paused";
}

TEST_F(StreamVideoUITest, AStillPointerFadesTheOverlayOutAfterThreeSecondsAndAMoveBringsItBack) {
    tw.StepSeconds(2.9);
    EXPECT_TRUE(overlay->AreControlsVisible());
    // The first wait is 58 frames and this one adds six, which carries the stillness to about 3.2
    // s, past the limit of three.
    tw.StepSeconds(0.3);
    EXPECT_FALSE(overlay->AreControlsVisible());
    // The visible flag drops before the fade has finished, so the alphas are read only after
    // another 12 frames.
    tw.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.0f);
    EXPECT_FLOAT_EQ(icon->Alpha(), 0.0f);
    tw.Input().PointerMoved({100, 100});
    tw.Step();
    EXPECT_TRUE(overlay->AreControlsVisible());
    tw.StepSeconds(0.6);
    EXPECT_NEAR(icon->Alpha(), 0.8f, 1e-5f) << "each graphic back at its own alpha";
}

}  // namespace
}  // namespace cueplay::video
