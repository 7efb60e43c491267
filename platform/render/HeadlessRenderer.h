#pragma once

#include "platform/render/Renderer.h"

namespace cueplay::render {

// The renderer of headless runs and tests: no window and no pixels, but the same fonts for
// measuring, so layout and hit-testing behave as on screen. The output size is the world's screen
// size, which the test (or `--headless`) sets.
class HeadlessRenderer final : public Renderer {
  public:
    explicit HeadlessRenderer(std::shared_ptr<FontLibrary> fonts = FontLibrary::Shared());

    void Attach(engine::World& world) override;
    void Detach() override;
    engine::Vec2Int OutputSize() const override;
    bool Draws() const override { return false; }
    void BeginFrame(engine::Color clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawText(const TextDraw& text) override;
    void EndFrame() override;

  private:
    engine::World* _world = nullptr;
};

}  // namespace cueplay::render
