#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace cueplay::render {

struct SdlRendererOptions {
    std::string title = "cueplay";
    int width = 854;
    int height = 520;
    // SDL's software renderer: slower, but the same pixels on every machine (reference images).
    bool software = false;
    // Draw into memory with the software renderer and open no window at all.
    bool offscreenSurface = false;
    // Cover the whole screen at the desktop's resolution (a kiosk); width and height are then
    // only what the window returns to if it leaves full screen.
    bool fullscreen = false;
};

// The SDL2 backend: a window (or an off-screen surface) with an SDL renderer. Textures are
// mirrored as streaming textures and uploaded again when their revision changes; text is drawn
// with SDL_ttf and cached per string, style and size. While attached it pumps the window's events
// (pointer, touch, keys, text entry, resize, close) into the world.
class SdlRenderer final : public Renderer {
  public:
    // Null with `error` set when SDL cannot give us a window or renderer.
    static std::unique_ptr<SdlRenderer> Create(const SdlRendererOptions& options, std::string& error,
                                               std::shared_ptr<FontLibrary> fonts = FontLibrary::Shared());
    ~SdlRenderer() override;

    void Attach(engine::World& world) override;
    void Detach() override;
    engine::Vec2Int OutputSize() const override;
    bool Draws() const override { return true; }
    void BeginFrame(engine::Color clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawText(const TextDraw& text) override;
    void SetClip(std::optional<engine::Rect> clip) override;
    void EndFrame() override;
    void WaitForInput(double seconds) override;
    void SetTextInputActive(bool active) override;
    void SetTextInputRect(const engine::Rect& rect) override;
    void SetTitle(const std::string& title) override;

    // The pixels drawn so far in this frame (call before EndFrame), RGBA top row first.
    bool ReadPixels(Texture& out, std::string& error);
    // Writes a texture as PNG, and reads one back (RGBA, top row first).
    static bool SavePng(const Texture& image, const std::string& path, std::string& error);
    static bool LoadPng(const std::string& path, Texture& out, std::string& error);
    // The driver SDL chose ("software", "opengl", ...).
    std::string DriverName() const;
    // Whether showing a frame waits for the display's refresh (so a frame loop paces itself).
    bool IsVsynced() const;

  private:
    explicit SdlRenderer(std::shared_ptr<FontLibrary> fonts);
    void Poll(engine::World& world);
    SDL_Texture* Upload(const Texture& texture);
    bool CopyQuad(const Texture& texture, SDL_Texture* sdlTexture, std::span<const Vertex> vertices,
                  std::span<const int> indices, float outputHeight);
    // An upright rectangle of one opaque colour, filled as a rectangle; false when the triangles
    // are not one.
    bool FillQuad(std::span<const Vertex> vertices, std::span<const int> indices, float outputHeight);
    int FingerIndex(long long sdlFinger, bool allocate);
    void ReleaseFinger(long long sdlFinger);

    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        uint64_t lastFrame = 0;
    };

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Surface* _surface = nullptr;
    bool _videoStarted = false;
    engine::World* _world = nullptr;
    int _pollStage = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);  // textures check it before freeing
    std::unordered_map<std::string, TextEntry> _textCache;
    uint64_t _frame = 0;
    std::map<long long, int> _fingers;
    std::vector<long long> _liftedFingers;
    std::string _keyScratch;
};

}  // namespace cueplay::render
