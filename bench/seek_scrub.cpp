// The frame cost of scrubbing a plain video: the activity screen as the player builds it, a video
// playing in the full-screen layout with its controls, and the learner holding the seek bar with a
// pointer that moves every frame. Each frame hit-tests the pointer, moves the slider, seeks the
// (scripted) player, shows and hides the loading screen as the seek starts and ends, keeps the
// controls in step, lays out and draws headless. "Playing" is the same screen with the pointer
// still and nothing held.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "playback/shell/ActivityUI.h"
#include "screens/scenes/ActivityScene.h"
#include "video/StreamVideoController.h"
#include "video/StreamVideoUI.h"

using namespace cueplay;

namespace {

void Run(benchmark::State& state, bool scrubbing) {
    engine::Log::SetConsoleEnabled(false);
    auto clockOwner = std::make_unique<engine::ManualClock>();
    engine::ManualClock* clock = clockOwner.get();
    engine::World world(std::move(clockOwner));
    world.Screen() = {1280, 720};
    ui::UISystem::Get().SetRenderer(
        std::make_shared<render::HeadlessRenderer>(render::FontLibrary::Shared()));
    media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
        return o.AddComponent<media::FakeMediaPlayer>();
    };
    world.Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
    world.Scenes().LoadSceneAsync(screens::ACTIVITY_SCENE);
    auto frame = [&] {
        clock->Advance(1.0 / 60.0);
        world.Frame();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    playback::ActivityUI* shell = playback::ActivityUI::Instance();
    if (!shell || !shell->PlayerManager() || !shell->VideoUI()) {
        state.SkipWithError("the activity screen has no video controls");
        return;
    }
    shell->PlayerManager()->ShowFullscreenPlayer();
    shell->VideoUI()->ShowControls();
    video::StreamVideoController* video = shell->VideoPlayer();
    video->LoadVideo("/videos/bench/plain_new.mp4", true, false);
    for (int i = 0; i < 10; ++i)
        frame();
    engine::Object* track = shell->VideoUI()->GetObject()->Find("SeekSlider/Background");
    auto corners = ui::Canvas::ScreenCorners(*track);
    const engine::Vec2 left = corners[0] + (corners[1] - corners[0]) * 0.5f;
    const float width = corners[2].x - corners[1].x;
    if (scrubbing) {
        world.InputData().PointerMoved(left);
        world.InputData().PrimaryDown(left);
        frame();
        if (video->IsPlaying()) {
            state.SkipWithError("the press on the track did not take hold of the video");
            return;
        }
    }
    int step = 0;
    for (auto _ : state) {
        if (scrubbing)
            world.InputData().PointerMoved(
                left + engine::Vec2{width * static_cast<float>(step++ % 100) / 100.0f, 0});
        frame();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameWhileScrubbing(benchmark::State& state) {
    Run(state, true);
}
void BM_FrameWhilePlaying(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_FrameWhileScrubbing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhilePlaying)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
