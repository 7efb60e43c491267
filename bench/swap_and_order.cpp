// The cost of the image-swap and order-steps questions on the activity screen as the player builds
// it, headless: building and tearing down an image-swap question of n numbered places (the widget
// lays out its slots, the pictures are shuffled), and one frame while a finger carries an
// order-steps option towards the target (the option follows the pointer, the grid keeps its
// placeholder, the UI lays out and draws).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "activities/ImageSwapActivity.h"
#include "activities/OrderStepsActivity.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"
#include "playback/shell/UIPrefabs.h"
#include "screens/scenes/ActivityScene.h"
#include "widgets/OrderStepsUIController.h"

using namespace cueplay;

namespace {

constexpr double FRAME = 1.0 / 60.0;

// The activity screen in a world of its own, stepped frame by frame.
struct Screen {
    // The world gets its clock from MakeClock in the initializer list, so the clock pointer is
    // already set when the body runs its first frames. The scene is registered before it is asked
    // for by name.
    Screen() : world(MakeClock()) {
        engine::Log::SetConsoleEnabled(false);
        world.Screen() = {1280, 720};
        ui::UISystem::Get().SetRenderer(
            std::make_shared<render::HeadlessRenderer>(render::FontLibrary::Shared()));
        media::MediaBackend::Current().CreateMediaPlayer = [](engine::Object& o) -> media::MediaPlayer* {
            return o.AddComponent<media::FakeMediaPlayer>();
        };
        world.Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
        world.Scenes().LoadSceneAsync(screens::ACTIVITY_SCENE);
        // The load is asynchronous, so frames have to run before a benchmark puts a question on
        // the screen.
        Frame();
        Frame();
    }
    // Ownership goes to the world; the raw pointer kept here is how Frame moves the time on, so it
    // must not be used after the world is gone.
    std::unique_ptr<engine::Clock> MakeClock() {
        auto owner = std::make_unique<engine::ManualClock>();
        clock = owner.get();
        return owner;
    }
    void Frame() {
        // Time is moved by hand, so a frame sees a sixtieth of a second however long it takes to
        // compute.
        clock->Advance(FRAME);
        world.Frame();
    }

    // Must stay above world: members initialize in this order, and below world the nullptr
    // initializer would wipe the pointer MakeClock had just stored.
    engine::ManualClock* clock = nullptr;
    engine::World world;
};

template <class Schema>
std::shared_ptr<Schema> WithPictures(int n) {
    auto schema = std::make_shared<Schema>();
    schema->attempts = 3;
    XMLSchema::Image blank;
    // The blank takes index 0, so picture i sits at index i: for n = 4 the list has five entries,
    // with p4.png at index 4. The steps the benchmarks add carry the same numbers, 1 to n.
    schema->HitImages.push_back(blank);
    for (int i = 1; i <= n; ++i) {
        XMLSchema::Image image;
        image.path = "images/p" + std::to_string(i) + ".png";
        schema->HitImages.push_back(image);
    }
    return schema;
}

void BM_ImageSwapQuestion(benchmark::State& state) {
    Screen screen;
    int n = static_cast<int>(state.range(0));
    auto schema = WithPictures<XMLSchema::ImageSwap>(n);
    for (int i = 0; i < n; ++i)
        schema->GeneratedSteps.push_back({"Job " + std::to_string(i + 1), i + 1, 0});
    activities::ImageSwapActivity swap("Choose the tools", "", schema);
    // One iteration is a build and a teardown with a frame after each, so the time reported covers
    // two frames.
    for (auto _ : state) {
        swap.GenerateUI(0);
        screen.Frame();
        swap.DestroyUI();
        screen.Frame();
    }
    if (swap.Buttons().size() != 0) {
        state.SkipWithError("the question was not torn down");
        return;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ImageSwapQuestion)->Arg(4)->Arg(18)->Unit(benchmark::kMicrosecond);

void BM_OrderStepsDragFrame(benchmark::State& state) {
    Screen screen;
    int n = static_cast<int>(state.range(0));
    auto schema = WithPictures<XMLSchema::OrderSteps>(n);
    schema->Instructions = "Drag the steps onto the target, first step first.";
    for (int i = 0; i < n; ++i)
        schema->Steps.push_back({"Step " + std::to_string(i + 1) + " of the job", i + 1, 0});
    activities::OrderStepsActivity order("The job in order", "", schema);
    order.GenerateUI(0);
    screen.Frame();
    auto* widget = playback::UIPrefabs::Instance()->OSUIController.Get();
    engine::Object* option = order.SelectableSteps().front()->Button->GetObject();
    auto corners = ui::Canvas::ScreenCorners(*option);
    // The midpoint of two opposite corners is the centre of the option, where the finger grips it.
    engine::Vec2 from = (corners[0] + corners[2]) * 0.5f;
    engine::InputState& input = screen.world.InputData();
    // The pointer is moved onto the option before the press, and no release follows, so the drag
    // lasts through the whole timed loop.
    input.PointerMoved(from);
    input.PrimaryDown(from);
    screen.Frame();
    screen.Frame();
    // Without this check the loop could time frames in which nothing is being dragged.
    if (option->Parent() != widget->DragParent()) {
        state.SkipWithError("the option was not lifted into the drag layer");
        return;
    }
    float dx = 1;
    for (auto _ : state) {
        from.x += dx;
        // Within the range the pointer moves one pixel a frame and turns at the ends: at x = 1001
        // dx becomes -1, and the next frame is back at 1000.
        if (from.x > 1000 || from.x < 200)
            dx = -dx;
        input.PointerMoved(from);
        screen.Frame();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OrderStepsDragFrame)->Arg(6)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
