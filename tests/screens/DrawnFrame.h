#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/SdlRenderer.h"
#include "platform/ui/UISystem.h"
#include "tests/support/BuildTree.h"
#include "tests/support/TestWorld.h"

// Tests that look at the screen as the learner sees it: SDL's software renderer drawing into
// memory (no window, the same pixels everywhere), and the frame it drew.
namespace cueplay::screens::drawn {

// Draws the test world's UI from now on; null (with the test failed) when SDL cannot.
inline render::SdlRenderer* InMemory(int width, int height) {
    render::SdlRendererOptions options;
    options.width = width;
    options.height = height;
    options.software = true;
    options.offscreenSurface = true;
    std::string error;
    std::shared_ptr<render::SdlRenderer> sdl = render::SdlRenderer::Create(options, error);
    EXPECT_TRUE(sdl) << error;
    if (!sdl)
        return nullptr;
    ui::UISystem::Get().SetRenderer(sdl);
    return sdl.get();
}

// Runs one frame and returns what it drew.
inline std::shared_ptr<const render::Texture> Frame(cueplay::testing::TestWorld& tw,
                                                    render::Renderer& renderer) {
    renderer.RequestCapture();
    uint64_t before = renderer.CaptureCount();
    tw.Step();
    EXPECT_GT(renderer.CaptureCount(), before);
    return renderer.CapturedFrame();
}

// Keeps a drawn frame in the build folder, for a person to look at.
inline void Keep(const render::Texture& frame, const std::string& name) {
    std::string error;
    EXPECT_TRUE(render::SdlRenderer::SavePng(frame, (cueplay::testing::BuildDir() / name).string(), error))
        << error;
}

// The contrast ratio of two colours (0xRRGGBB) as accessibility guidelines measure it, from 1 (the
// same) to 21 (black on white); 3 is the least a control's boundary needs against its ground.
inline double ContrastRatio(uint32_t a, uint32_t b) {
    auto luminance = [](uint32_t rgb) {
        auto channel = [](uint32_t v) {
            double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((rgb >> 16) & 0xff) + 0.7152 * channel((rgb >> 8) & 0xff) +
               0.0722 * channel(rgb & 0xff);
    };
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace cueplay::screens::drawn
