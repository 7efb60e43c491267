// The frame cost of carrying a part over the picture: the activity screen as the player builds it,
// a drag-and-drop step with N picture items on the band, and one item following a finger that moves
// every frame. Each frame runs every item's touch handling (the carried one converts the finger's
// screen position to the band), the drag arbitration, the controller's per-frame step, the UI's
// layout and a headless draw. "Idle" is the same screen with no finger down.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "activities/DaDActivity.h"
#include "core/AppController.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "playback/InteractiveController.h"
#include "screens/scenes/ActivityScene.h"
#include "widgets/ActivityButton.h"
#include "widgets/CoordsUtils.h"

using namespace cueplay;

namespace {

// N parts in rows along the bottom of the band, each with a target; no video, so the question
// opens at once.
std::shared_ptr<XMLSchema::AnotherDragAndDrop> Schema(int items) {
    auto schema = std::make_shared<XMLSchema::AnotherDragAndDrop>();
    schema->attempts = 3;
    schema->Images.push_back({});
    schema->HitImages.push_back({"images/part.png", 0});
    for (int i = 0; i < items; ++i) {
        XMLSchema::AnotherDragAndDrop::HitArea area;
        area.CenterImage = true;
        area.XCoord = 40.0f + 50.0f * static_cast<float>(i % 10);
        area.YCoord = 300.0f + 50.0f * static_cast<float>(i / 10);
        area.TargetX = area.XCoord;
        area.TargetY = 100;
        schema->HitAreas.push_back(area);
        XMLSchema::Area target;
        target.Color = "0xff0000";
        schema->ColorMap.Areas.push_back(target);
    }
    return schema;
}

void Run(benchmark::State& state, bool dragging) {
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
    std::vector<std::unique_ptr<activities::ActivityBase>> steps;
    auto* activity =
        new activities::DaDActivity("Fit the parts", "", Schema(static_cast<int>(state.range(0))));
    steps.emplace_back(activity);
    core::AppController::Instance().SetModule(
        std::make_shared<loading::Module>(loading::ModuleProfile(), std::move(steps)));
    core::AppController::Instance().SetAppState(core::AppState::Training);
    auto frame = [&] {
        clock->Advance(1.0 / 60.0);
        world.Frame();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    if (activity->Items().size() != static_cast<size_t>(state.range(0))) {
        state.SkipWithError("the question did not open");
        return;
    }
    // The bundle-less parts have no picture: give them the size a picture would.
    for (const auto& item : activity->Items())
        item->GetObject()->Rect().SetSizeDelta({40, 40});
    frame();
    const ui::CanvasMapping mapping = ui::Canvas::MappingFor(1280, 720);
    const engine::Vec2 grab = mapping.ToScreen(widgets::CoordsUtils::XMLToUICoords({40, 300}));
    if (dragging) {
        world.InputData().TouchDown(0, grab);
        frame();
        if (!activity->Items().front()->IsBeingDragged()) {
            state.SkipWithError("the part was not picked up");
            return;
        }
    }
    float t = 0;
    for (auto _ : state) {
        t += 1.0f;
        if (dragging)
            world.InputData().TouchMoved(
                0, grab + engine::Vec2{static_cast<float>(static_cast<int>(t) % 200), 2});
        frame();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameWhileDraggingAPart(benchmark::State& state) {
    Run(state, true);
}
void BM_FrameWithPartsIdle(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_FrameWhileDraggingAPart)->Arg(5)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithPartsIdle)->Arg(5)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
