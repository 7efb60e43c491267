// Layout and drawing of one activity-sized screen: about 200 UI elements, 30 of them text labels,
// in a column, a flow, a grid and loose pictures. Each frame changes one label (a clock), so text
// layout and the layouts around it do real work, as on a playing screen. Also rich text that a
// hostile lesson could hand a label.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/HeadlessRenderer.h"
#include "platform/render/SdlRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FlowLayoutGroup.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LinearLayoutGroup.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

using namespace cueplay;
using engine::Color;
using engine::Object;
using engine::Vec2;

namespace {

struct Screen {
    std::unique_ptr<engine::World> world;
    engine::ManualClock* clock = nullptr;
    ui::Text* clockLabel = nullptr;
    std::vector<Object*> layouts;
    int elements = 0;
    int labels = 0;
};

Object* Place(Screen& s, Object* parent, Vec2 pos, Vec2 size) {
    Object* o = s.world->CreateObject("element", parent);
    o->Rect().Place({0, 0}, pos, size);
    ++s.elements;
    return o;
}

ui::Text* Label(Screen& s, Object* parent, const std::string& text) {
    Object* o = s.world->CreateObject("label", parent);
    o->Rect().Stretch();
    auto* t = o->AddComponent<ui::Text>();
    t->SetText(text);
    t->SetFontSize(16);
    ++s.elements;
    ++s.labels;
    return t;
}

void Build(Screen& s) {
    Object* root = s.world->CreateObject("Canvas");
    root->AddComponent<ui::Canvas>();
    Place(s, root, {0, 0}, {854, 520})->AddComponent<ui::Image>();
    s.clockLabel = Label(s, Place(s, root, {700, 480}, {150, 40}), "00:00");

    // The side panel: ten answer buttons in a column, each a picture with a wrapped label.
    Object* column = Place(s, root, {606, 0}, {248, 480});
    auto* v = column->AddComponent<ui::VerticalLayoutGroup>();
    v->SetSpacing(4);
    v->SetChildForceExpand(true, false);
    s.layouts.push_back(column);
    for (int i = 0; i < 10; ++i) {
        Object* button = Place(s, column, {0, 0}, {10, 10});
        button->AddComponent<ui::Image>();
        button->AddComponent<ui::Button>();
        button->AddComponent<ui::LayoutElement>()->preferredHeight = 44;
        Label(s, button, "Option " + std::to_string(i + 1) + ": close the <b>bypass</b> valve first");
    }
    // A flow of nineteen word chips.
    Object* flow = Place(s, root, {0, 300}, {606, 180});
    flow->AddComponent<ui::FlowLayoutGroup>()->SetSpacing({6, 6});
    s.layouts.push_back(flow);
    for (int i = 0; i < 19; ++i) {
        Object* chip = Place(s, flow, {0, 0}, {10, 10});
        chip->AddComponent<ui::Image>();
        auto* e = chip->AddComponent<ui::LayoutElement>();
        e->preferredWidth = 60.0f + 7.0f * static_cast<float>(i % 5);
        e->preferredHeight = 30;
        Label(s, chip, "step " + std::to_string(i));
    }
    // A grid of sixty icons and the loose pictures over the video.
    Object* grid = Place(s, root, {0, 0}, {606, 300});
    auto* g = grid->AddComponent<ui::GridLayoutGroup>();
    g->SetCellSize({56, 56});
    g->SetSpacing({4, 4});
    s.layouts.push_back(grid);
    for (int i = 0; i < 60; ++i)
        Place(s, grid, {0, 0}, {1, 1})->AddComponent<ui::Image>();
    while (s.elements < 200) {
        float k = static_cast<float>(s.elements);
        auto* image = Place(s, root, {std::fmod(k * 37.0f, 560.0f), std::fmod(k * 23.0f, 460.0f)}, {40, 40})
                          ->AddComponent<ui::Image>();
        image->SetColor(Color{1, 1, 1, 0.5f});
        if (s.elements % 3 == 0) {
            image->SetType(ui::Image::Type::Filled);
            image->SetFillAmount(0.6f);
        }
    }
}

Screen MakeScreen(std::shared_ptr<render::Renderer> renderer) {
    Screen s;
    auto clock = std::make_unique<engine::ManualClock>();
    s.clock = clock.get();
    s.world = std::make_unique<engine::World>(std::move(clock));
    ui::UISystem::Get().SetRenderer(std::move(renderer));
    Build(s);
    return s;
}

void RunFrames(benchmark::State& state, Screen& s) {
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        s.clockLabel->SetText(std::to_string(frame / 3600) + ":" + std::to_string(frame % 60));
        s.clock->Advance(1.0 / 60.0);
        s.world->Frame();
    }
    state.counters["elements"] = s.elements;
    state.counters["labels"] = s.labels;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_UiFrameHeadless(benchmark::State& state) {
    engine::LogCapture quiet;
    Screen s = MakeScreen(std::make_shared<render::HeadlessRenderer>());
    RunFrames(state, s);
}
BENCHMARK(BM_UiFrameHeadless)->Unit(benchmark::kMicrosecond);

// Every layout rebuilt every frame (a screen whose content keeps changing).
void BM_UiFrameHeadlessFullRelayout(benchmark::State& state) {
    engine::LogCapture quiet;
    Screen s = MakeScreen(std::make_shared<render::HeadlessRenderer>());
    int frame = 0;
    for (auto _ : state) {
        s.clockLabel->SetText(std::to_string(++frame));
        for (Object* layout : s.layouts)
            ui::LayoutRebuilder::MarkLayoutForRebuild(*layout);
        s.clock->Advance(1.0 / 60.0);
        s.world->Frame();
    }
}
BENCHMARK(BM_UiFrameHeadlessFullRelayout)->Unit(benchmark::kMicrosecond);

void BM_UiFrameSdlSoftware(benchmark::State& state) {
    engine::LogCapture quiet;
    render::SdlRendererOptions options;
    options.offscreenSurface = true;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    std::string error;
    std::shared_ptr<render::SdlRenderer> sdl(render::SdlRenderer::Create(options, error).release());
    if (!sdl) {
        state.SkipWithError(error.c_str());
        return;
    }
    Screen s = MakeScreen(sdl);
    RunFrames(state, s);
}
BENCHMARK(BM_UiFrameSdlSoftware)
    ->Args({854, 520})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

// Rich text a lesson can hand a label: many "<" that open no tag once cost a scan each.
void BM_RichTextOpenBrackets(benchmark::State& state) {
    std::string text(static_cast<size_t>(state.range(0)), '<');
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::RichText::Parse(text, 20.0f));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RichTextOpenBrackets)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
