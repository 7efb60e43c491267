#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/engine/Log.h"
#include "platform/media/FakeVideoPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MpvVideoPlayer.h"
#include "platform/render/PixelSearch.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UISystem.h"
#include "screens/overlay/ConnectionScreenController.h"
#include "screens/scenes/VideoPreviewScene.h"
#include "skin/base/UIGraphicGroup.h"
#include "tests/screens/DrawnFrame.h"
#include "tests/support/BuildTree.h"
#include "video/VideoPlayerController.h"

namespace cueplay::screens {
namespace {

using engine::Vec2;

// The video preview on the built-in video player, drawn into memory and worked through real
// pointer input on what it draws.
class VideoPreviewTest : public ::testing::Test {
  protected:
    void Open(const std::string& path, bool fake = true) {
        if (fake)
            media::MediaBackend::Current().CreateVideoPlayer =
                [this](engine::Object& o) -> media::VideoPlayer* {
                auto* player = o.AddComponent<media::FakeVideoPlayer>();
                player->GetScript() = script;
                return player;
            };
        renderer = drawn::InMemory(854, 520);
        ASSERT_TRUE(renderer);
        tw.World().Scenes().Register(VIDEO_PREVIEW_SCENE, BuildVideoPreviewScene);
        tw.World().Scenes().LoadSceneAsync(VIDEO_PREVIEW_SCENE);
        tw.Step(2);
        controller = tw.World().FindComponent<video::VideoPlayerController>();
        ASSERT_TRUE(controller);
        controller->_onVideoEnd.Subscribe([this] { ++ends; });
        ShowVideoPreview(path);
        tw.Step(3);
    }
    void TearDown() override { media::MediaBackend::Current() = media::MediaBackend(); }

    engine::Object* Find(const std::string& name) {
        return tw.World().FindComponent<video::VideoPlayerController>()->GetObject()->FindInChildren(name);
    }
    // A point of the object as drawn, at fractions of its width and height (from the left, the top).
    Vec2 At(const std::string& name, float fx = 0.5f, float fy = 0.5f) {
        auto c = ui::Canvas::ScreenCorners(*Find(name));
        float left = std::min(c[0].x, c[2].x), right = std::max(c[0].x, c[2].x);
        float top = std::min(c[0].y, c[2].y), bottom = std::max(c[0].y, c[2].y);
        return {left + fx * (right - left), top + fy * (bottom - top)};
    }
    void Press(Vec2 p) {
        tw.Input().PointerMoved(p);
        tw.Step();
        tw.Input().PrimaryDown(p);
        tw.Step();
    }
    void Release(Vec2 p) {
        tw.Input().PrimaryUp(p);
        tw.Step();
    }
    bool Light(Vec2 p) {
        renderer->RequestCapture();
        tw.Step();
        auto rgb = render::PixelSearch::RgbAt(*renderer->CapturedFrame(), p);
        return rgb && ((*rgb >> 16) & 0xff) > 200 && ((*rgb >> 8) & 0xff) > 200 && (*rgb & 0xff) > 200;
    }
    media::VideoPlayer* Player() { return controller->Player(); }

    media::FakeVideoPlayer::Script script;
    cueplay::testing::TestWorld tw{1.0 / 20.0};
    render::SdlRenderer* renderer = nullptr;
    video::VideoPlayerController* controller = nullptr;
    int ends = 0;
};

TEST_F(VideoPreviewTest, PlayPauseSeekAndTheControlsFade) {
    Open("/clips/pump.mp4");
    ASSERT_TRUE(Player() && Player()->IsPlaying());
    EXPECT_EQ(Player()->Url(), "/clips/pump.mp4");
    tw.StepSeconds(1.0);
    EXPECT_EQ(Find("CurrentTime")->GetComponent<ui::Text>()->GetText(), "00:01");
    EXPECT_EQ(Find("Duration")->GetComponent<ui::Text>()->GetText(), "00:10");

    // The play button pauses it; the learner's pause is no end of the video.
    Press(At("PlayButton"));
    Release(At("PlayButton"));
    EXPECT_FALSE(Player()->IsPlaying());
    tw.Step(3);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(controller->WasManuallyPaused() || !Player()->IsPlaying());

    // Half way along the bar seeks to the middle; the paused video stays paused and shows it.
    engine::LogCapture logs;
    Press(At("ProgressBar", 0.5f));
    Release(At("ProgressBar", 0.5f));
    tw.Step(3);
    EXPECT_NEAR(Player()->Time(), 5.0, 0.35);
    EXPECT_TRUE(logs.Contains("Seek completed"));
    EXPECT_FALSE(controller->IsSeeking());
    EXPECT_FALSE(Player()->IsPlaying());

    // Played on from there, it ends by itself once.
    Press(At("PlayButton"));
    Release(At("PlayButton"));
    tw.StepSeconds(6.0);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(controller->VideoEnded());

    // With the pointer still the controls fade out, and come back at its first movement.
    // The top of the button's disc (its middle is the triangle cut out of it).
    Vec2 play = At("PlayButton", 0.5f, 0.15f);
    tw.Input().PointerMoved(play);
    tw.StepSeconds(0.7);
    EXPECT_TRUE(Light(play)) << "the play button is drawn";
    auto* group = Find("VideoControls")->GetComponent<skin::UIGraphicGroup>();
    tw.StepSeconds(video::VideoPlayerController::HIDE_AFTER_SECONDS + 0.7);
    EXPECT_FLOAT_EQ(group->AlphaMultiplier(), 0.0f);
    EXPECT_FALSE(Light(play)) << "faded out";
    tw.Input().PointerMoved(play + Vec2{4, 0});
    tw.StepSeconds(0.7);
    EXPECT_FLOAT_EQ(group->AlphaMultiplier(), 1.0f);
    EXPECT_TRUE(Light(play));
}

TEST_F(VideoPreviewTest, DraggingToTheEndEndsTheVideoInsteadOfPlayingOn) {
    Open("/clips/pump.mp4");
    tw.StepSeconds(0.5);
    Press(At("ProgressBar", 1.0f));
    EXPECT_FALSE(Player()->IsPlaying()) << "pressed, the bar holds the video";
    tw.Step(2);
    EXPECT_NEAR(Player()->Time(), 10.0 - 0.05, 0.01);
    Release(At("ProgressBar", 1.0f));
    tw.Step(2);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Player()->IsPlaying());

    // Seeking past the end lands just before it.
    controller->Seek(42.0f);
    tw.Step(2);
    EXPECT_NEAR(Player()->Time(), 9.9, 0.01);
}

TEST_F(VideoPreviewTest, AVideoThatCannotBeOpenedShowsTheErrorScreenAndRetries) {
    script.openError = "no such file";
    engine::LogCapture logs;
    Open("/clips/missing.mp4");
    auto* overlay = tw.World().FindComponent<ConnectionScreenController>();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->IsErrorShown());
    EXPECT_TRUE(logs.Contains("Video error: no such file"));
    // Once the file is there, the retry button plays it.
    static_cast<media::FakeVideoPlayer*>(Player())->GetScript().openError.clear();
    engine::Object* retry = overlay->GetObject()->FindInChildren("RetryButton");
    ASSERT_TRUE(retry);
    Press(At(retry->Name()));
    Release(At(retry->Name()));
    tw.Step(4);
    EXPECT_FALSE(overlay->IsShown());
    EXPECT_TRUE(Player()->IsPlaying());
}

// Once on the real built-in player (libmpv) with a clip the build makes.
TEST_F(VideoPreviewTest, AGeneratedClipPlaysPausesAndSeeksOnTheRealPlayer) {
    media::MediaBackend::Current().AudioOutput = false;
    Open((cueplay::testing::BuildDir() / "media" / "counter_2s.mp4").string(), false);
    ASSERT_TRUE(dynamic_cast<media::MpvVideoPlayer*>(Player()));
    ASSERT_TRUE(tw.StepUntil([&] { return Player()->IsPlaying() && Player()->Time() > 0.2; }, 2000))
        << "playing " << Player()->IsPlaying() << " prepared " << Player()->IsPrepared() << " at "
        << Player()->Time() << " waiting " << controller->WaitingForFirstFrame();
    EXPECT_NEAR(Player()->Length(), 2.0, 0.1);
    Press(At("PlayButton"));
    Release(At("PlayButton"));
    ASSERT_TRUE(tw.StepUntil([&] { return !Player()->IsPlaying(); }, 200));
    Press(At("ProgressBar", 0.75f));
    Release(At("ProgressBar", 0.75f));
    ASSERT_TRUE(tw.StepUntil([&] { return !controller->IsSeeking(); }, 2000));
    EXPECT_NEAR(Player()->Time(), 1.5, 0.15);
    EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace cueplay::screens
