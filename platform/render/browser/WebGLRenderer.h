#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"

namespace cueplay::render {

// The browser backend: draws on the page's canvas through WebGL 2. Textures are mirrored as GL
// textures and uploaded again when their revision changes; a texture whose picture lives in the
// page (a video element) is copied from there by the browser, GPU to GPU. Text is drawn by the
// page's canvas text renderer with the shipped font into a texture per string, style and size,
// cached like the desktop's. While attached it takes the canvas's pointer, touch and key events
// into the world and follows the canvas's size on the page.
//
// A frame is recorded first and drawn at EndFrame, in one vertex upload and one draw per run of
// the same texture. A frame identical to the one on the canvas (a still screen, a paused video)
// is not drawn at all: the page keeps showing the last one, and the browser does no work for it.
class WebGLRenderer final : public Renderer {
  public:
    // Null with `error` set when the page has no such canvas or the browser offers no WebGL 2.
    // `canvasSelector` is a CSS selector ("#cueplay").
    static std::unique_ptr<WebGLRenderer> Create(const std::string& canvasSelector, std::string& error,
                                                 std::shared_ptr<FontLibrary> fonts = FontLibrary::Shared());
    ~WebGLRenderer() override;

    void Attach(engine::World& world) override;
    void Detach() override;
    engine::Vec2Int OutputSize() const override;
    bool Draws() const override { return true; }
    void BeginFrame(engine::Color clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawText(const TextDraw& text) override;
    void EndFrame() override;

  private:
    explicit WebGLRenderer(std::shared_ptr<FontLibrary> fonts);
    bool Setup(std::string& error);
    void Poll(engine::World& world);
    unsigned Upload(const Texture& texture);
    // One recorded draw: a texture of ours (by identity and revision) or a GL texture (text).
    struct Command {
        const Texture* texture = nullptr;
        uint64_t revision = 0;
        unsigned glTexture = 0;
        size_t firstIndex = 0;
        size_t indexCount = 0;
        bool operator==(const Command&) const = default;
    };
    struct Frame {
        engine::Color clear;
        std::vector<float> vertices;  // x, y, u, v, r, g, b, a
        std::vector<unsigned> indices;
        std::vector<Command> commands;
        engine::Vec2Int size{0, 0};
        void Clear() {
            vertices.clear();
            indices.clear();
            commands.clear();
        }
        bool SameAs(const Frame& other) const;
    };
    void Record(const Texture* texture, unsigned glTexture, std::span<const Vertex> vertices,
                std::span<const int> indices);
    void Present();

    struct TextEntry {
        unsigned texture = 0;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0;
    };

    int _context = 0;
    std::string _selector;
    unsigned _program = 0;
    unsigned _vertexArray = 0;
    unsigned _vertexBuffer = 0;
    unsigned _indexBuffer = 0;
    unsigned _white = 0;
    int _viewportLocation = -1;
    engine::Vec2Int _size{0, 0};
    engine::World* _world = nullptr;
    int _pollStage = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
    std::unordered_map<std::string, TextEntry> _textCache;
    std::string _keyScratch;
    Frame _recording;
    Frame _shown;
    bool _shownValid = false;
    uint64_t _frame = 0;
    int _framesDrawn = 0;
    int _framesSkipped = 0;
};

}  // namespace cueplay::render
