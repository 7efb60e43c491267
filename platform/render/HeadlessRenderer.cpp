/*
 * Stands in for a drawing renderer by counting triangles and text runs and reporting an output
 * size, without producing pixels.
 */
#include "platform/render/HeadlessRenderer.h"

#include "platform/engine/World.h"

namespace cueplay::render {

HeadlessRenderer::HeadlessRenderer(std::shared_ptr<FontLibrary> fonts) : Renderer(std::move(fonts)) {}

void HeadlessRenderer::Attach(engine::World& world) {
    _world = &world;
}

void HeadlessRenderer::Detach() {
    _world = nullptr;
}

engine::Vec2Int HeadlessRenderer::OutputSize() const {
    // The attached world comes first, then the current one; with neither, a fixed size keeps
    // layout working.
    engine::World* world = _world ? _world : engine::World::Current();
    if (!world)
        return {854, 520};
    return {world->Screen().width, world->Screen().height};
}

void HeadlessRenderer::BeginFrame(engine::Color) {
    SetClip(std::nullopt);
    _triangles = 0;
    _textRuns = 0;
}

void HeadlessRenderer::DrawTriangles(const Texture*, std::span<const Vertex>, std::span<const int> indices) {
    // Three indices make a triangle, so 12 indices add 4.
    _triangles += static_cast<int>(indices.size() / 3);
}

void HeadlessRenderer::DrawText(const TextDraw&) {
    ++_textRuns;
}

void HeadlessRenderer::EndFrame() {
    if (!_screenshotPath.empty()) {
        _screenshotError =
            "the headless renderer draws no pixels; a screenshot needs a window or an "
            "off-screen surface";
        // The request ends with an error, and clearing the path keeps the next frame from
        // reporting it again.
        _screenshotPath.clear();
        _screenshotDone = true;
    }
    _captureRequested = false;
}

}  // namespace cueplay::render
