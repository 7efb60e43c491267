// The frame cost of a module run while a question is open: the activity screen as the player
// builds it (controller, layouts, controls overlay, toast, overlays), an activity with its three
// text options in the side panel over a video paused at its cue point, the fake player standing
// in for libmpv. Each frame runs the controller's per-frame step (player polled, activity updated,
// attempts judged), the UI's per-frame work and layout, and a headless draw. Run in a training run
// (testing:0) and in a test run (testing:1), where each frame also asks the running attempt whether
// the question is answered already.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "activities/InteractiveActivity.h"
#include "core/AppController.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/FakeMediaPlayer.h"
#include "platform/media/MediaBackend.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/ui/UISystem.h"
#include "playback/InteractiveController.h"
#include "screens/scenes/ActivityScene.h"
#include "widgets/TextActivityButton.h"

using namespace cueplay;

namespace {

struct BenchNode : XMLSchema::NodeBase {};

// A question of three text options, opened at the cue point; never answered.
class OptionsActivity : public activities::InteractiveActivity {
  public:
    explicit OptionsActivity(const BenchNode& node)
        : InteractiveActivity("Make the unit safe", "", ActivityType::PointAndClick, node, std::nullopt) {
        VideoPaths = std::vector<std::string>{"/videos/make_safe.mp4"};
    }
    void GenerateUI(int) override {
        SetTextInstructions(
            "The unit has just stopped and the filter indicator shows red. What do you do first?");
        const char* options[] = {"Lock out the motor and bleed the pressure", "Undo the bowl slowly",
                                 "Top up the reservoir"};
        for (int i = 0; i < 3; ++i)
            if (auto* b = MakeTextOption(options[i], i, true, [](int) {}))
                _buttons.emplace_back(b->GetObject());
    }
    void DestroyUI() override { DestroyList(_buttons); }
    size_t OptionCount() const { return _buttons.size(); }

  private:
    std::vector<engine::Handle<engine::Object>> _buttons;
};

BenchNode Node() {
    BenchNode node;
    node.attempts = 3;
    XMLSchema::Video video;
    video.path = "make_safe.mp4";
    node.Videos.push_back(video);
    XMLSchema::CuePoint cue;
    cue.Time = 1.0f;
    node.CuePoints.push_back(cue);
    return node;
}

void BM_FrameWithAQuestionOpen(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    auto clockOwner = std::make_unique<engine::ManualClock>();
    engine::ManualClock* clock = clockOwner.get();
    engine::World world(std::move(clockOwner));
    ui::UISystem::Get().SetRenderer(
        std::make_shared<render::HeadlessRenderer>(render::FontLibrary::Shared()));
    std::vector<media::FakeMediaPlayer*> players;
    media::MediaBackend::Current().CreateMediaPlayer = [&players](engine::Object& o) -> media::MediaPlayer* {
        auto* p = o.AddComponent<media::FakeMediaPlayer>();
        players.push_back(p);
        return p;
    };
    world.Scenes().Register(screens::ACTIVITY_SCENE, screens::BuildActivityScene);
    std::vector<std::unique_ptr<activities::ActivityBase>> steps;
    auto* activity = new OptionsActivity(Node());
    steps.emplace_back(activity);
    loading::ModuleProfile profile;
    profile.DisplayName = "Return Filter";
    core::AppController::Instance().SetModule(std::make_shared<loading::Module>(profile, std::move(steps)));
    core::AppController::Instance().SetAppState(state.range(0) ? core::AppState::Testing
                                                               : core::AppState::Training);
    constexpr double FRAME = 1.0 / 60.0;
    auto frame = [&] {
        clock->Advance(FRAME);
        for (auto* p : players)
            p->AdvanceMs(FRAME * 1000);
        world.Frame();
    };
    for (int i = 0; i < 180; ++i)
        frame();
    if (players.empty() || players.front()->IsPlaying() || activity->OptionCount() != 3) {
        state.SkipWithError("the question did not open over the paused video");
        return;
    }
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameWithAQuestionOpen)->ArgName("testing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
