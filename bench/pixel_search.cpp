// Finding a part of the picture by its drawn colour, as the scripted learner does for each colour
// click: the largest area of one colour in a captured frame and the point deepest inside it. The
// frame is a 1280 x 720 capture-sized picture of flat boxes with a little noise, as compressed
// video gives.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "platform/render/PixelSearch.h"
#include "platform/render/Texture.h"

using namespace cueplay;

namespace {

render::Texture MakeFrame(int w, int h) {
    render::Texture frame(w, h);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> noise(-3, 3);
    struct Box {
        int x, y, bw, bh;
        uint32_t rgb;
    };
    const Box boxes[] = {{100, 120, 300, 200, 0xA04040},
                         {500, 80, 420, 260, 0x566573},
                         {200, 400, 700, 220, 0x34495E},
                         {980, 300, 120, 60, 0x2C3E50}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint32_t rgb = 0x2B3440;
            for (const Box& b : boxes)
                if (x >= b.x && x < b.x + b.bw && y >= b.y && y < b.y + b.bh)
                    rgb = b.rgb;
            uint8_t* p = frame.MutableData() + (static_cast<size_t>(y) * w + x) * 4;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(
                    std::clamp(static_cast<int>((rgb >> (16 - 8 * c)) & 0xff) + noise(random), 0, 255));
            p[3] = 255;
        }
    }
    return frame;
}

void BM_LargestRegion(benchmark::State& state) {
    render::Texture frame = MakeFrame(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        auto region = render::PixelSearch::LargestRegion(frame, 0x566573, 8);
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BM_LargestRegion)->Args({854, 520})->Args({1280, 720})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
