// Engine overhead: one frame of a scene of the size an activity screen reaches, and the cost of
// cloning a template the size of a large answer panel.
#include <benchmark/benchmark.h>

#include "platform/engine/Component.h"
#include "platform/engine/World.h"

using namespace cueplay::engine;

namespace {

class Ticker : public Component {
  public:
    int ticks = 0;
    Handle<Object> neighbour;

  protected:
    void OnFrame() override { ++ticks; }
    void OnLateFrame() override { ticks += neighbour.IsAlive() ? 1 : 0; }
};

class Passive : public Component {};

// 2,000 objects in a tree four levels deep; 500 of them carry a ticking component, the rest a
// component with no per-frame work.
void BuildScene(World& world) {
    Object* root = world.CreateObject("Canvas");
    int made = 1;
    int tickers = 0;
    std::vector<Object*> level{root};
    while (made < 2000) {
        std::vector<Object*> next;
        for (Object* parent : level) {
            for (int i = 0; i < 8 && made < 2000; ++i, ++made) {
                Object* o = world.CreateObject("node", parent);
                if (tickers < 500 && made % 4 == 0) {
                    o->AddComponent<Ticker>()->neighbour = parent;
                    ++tickers;
                } else {
                    o->AddComponent<Passive>();
                }
                next.push_back(o);
            }
        }
        level = std::move(next);
    }
}

void BM_FrameWith2000Objects(benchmark::State& state) {
    auto clock = std::make_unique<ManualClock>();
    ManualClock* c = clock.get();
    World world(std::move(clock));
    BuildScene(world);
    world.Frame();
    for (auto _ : state) {
        c->Advance(1.0 / 60.0);
        world.Frame();
    }
    state.counters["objects"] = static_cast<double>(world.LiveObjectCount());
}
BENCHMARK(BM_FrameWith2000Objects)->Unit(benchmark::kMicrosecond);

void BM_Clone100ObjectTemplate(benchmark::State& state) {
    World world(std::make_unique<ManualClock>());
    Object* templ = world.CreateObject("Template");
    templ->SetActive(false);
    std::vector<Object*> all{templ};
    for (int i = 1; i < 100; ++i) {
        Object* o = world.CreateObject("item", all[static_cast<size_t>(i / 4)]);
        o->AddComponent<Ticker>()->neighbour = all[static_cast<size_t>(i / 4)];
        all.push_back(o);
    }
    Object* container = world.CreateObject("Container");
    for (auto _ : state) {
        Object* copy = world.Clone(templ, container);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        world.Destroy(copy);
        world.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Clone100ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
