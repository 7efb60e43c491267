#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Keyboard.h"
#include "platform/render/Texture.h"

namespace cueplay::engine {
class World;
}

namespace cueplay::render {

// One corner of a triangle. Positions are device pixels with the origin at the bottom-left of the
// output and y up (the engine's screen space); uv is a fraction of the texture, top row at v = 0.
struct Vertex {
    engine::Vec2 position;
    engine::Vec2 uv;
    engine::Color color;
};

// One run of text in one style: drawn with its top-left corner at `topLeft` (device pixels, y up),
// turned `rotation` degrees counter-clockwise about that corner.
struct TextDraw {
    std::string_view text;
    FontStyle style = FontStyle::Regular;
    int pixelSize = 16;
    engine::Vec2 topLeft;
    float rotation = 0.0f;
    engine::Color color;
};

// What the UI draws with. A backend owns the output (a window, an off-screen surface, or nothing)
// and the fonts; the UI above it never sees the library behind it.
class Renderer {
  public:
    explicit Renderer(std::shared_ptr<FontLibrary> fonts) : _fonts(std::move(fonts)) {}
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Hooks the backend's per-frame work (window events) into the world's poll stage.
    virtual void Attach(engine::World& world) = 0;
    virtual void Detach() {}

    // Size of the output in device pixels.
    virtual engine::Vec2Int OutputSize() const = 0;
    // Whether draw calls produce pixels (false for the headless backend).
    virtual bool Draws() const = 0;

    virtual void BeginFrame(engine::Color clear) = 0;
    // Triangles, three indices each. `texture` may be null for flat colour.
    virtual void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices) = 0;
    virtual void DrawText(const TextDraw& text) = 0;
    // Limits what the following draw calls touch to a rectangle of device pixels (origin
    // bottom-left, y up), or lifts the limit. BeginFrame lifts it.
    virtual void SetClip(std::optional<engine::Rect> clip) { _clip = clip; }
    const std::optional<engine::Rect>& Clip() const { return _clip; }
    // Shows the frame. A screenshot requested before is written from this frame's pixels first.
    virtual void EndFrame() = 0;

    // Asks for the next finished frame to be written to `path` as PNG. The result is reported
    // through ScreenshotResult once EndFrame has run.
    void RequestScreenshot(std::string path) {
        _screenshotPath = std::move(path);
        _screenshotDone = false;
        _screenshotError.clear();
    }
    bool ScreenshotDone() const { return _screenshotDone; }
    const std::string& ScreenshotError() const { return _screenshotError; }

    // Asks for a copy of the next finished frame's pixels (RGBA, top row first), kept until the
    // next capture: what code that acts on the picture as drawn (a scripted learner, a test) looks
    // at. A backend that draws nothing keeps none.
    void RequestCapture() { _captureRequested = true; }
    bool IsCapturePending() const { return _captureRequested; }
    // The last captured frame, or null; its number counts captures, so a caller can tell a fresh one.
    std::shared_ptr<const Texture> CapturedFrame() const { return _captured; }
    uint64_t CaptureCount() const { return _captureCount; }

    FontLibrary& Fonts() { return *_fonts; }
    Keyboard& Keys() { return _keyboard; }
    // Text entry (an on-screen keyboard, an input method) is switched on only while a field edits.
    virtual void SetTextInputActive(bool active) { _textInputActive = active; }
    bool IsTextInputActive() const { return _textInputActive; }

    // Counters of the last frame, for benchmarks and tests.
    int TrianglesDrawn() const { return _triangles; }
    int TextRunsDrawn() const { return _textRuns; }

  protected:
    std::shared_ptr<FontLibrary> _fonts;
    Keyboard _keyboard;
    std::string _screenshotPath;
    std::string _screenshotError;
    bool _screenshotDone = false;
    bool _captureRequested = false;
    std::shared_ptr<const Texture> _captured;
    uint64_t _captureCount = 0;
    std::optional<engine::Rect> _clip;
    bool _textInputActive = false;
    int _triangles = 0;
    int _textRuns = 0;
};

}  // namespace cueplay::render
