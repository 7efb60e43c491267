#pragma once

#include <algorithm>
#include <cstdint>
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
// A colour channel as the screen gets it: 8 bits, rounded.
inline uint8_t ColorChannel(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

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
    std::shared_ptr<FontLibrary> SharedFonts() const { return _fonts; }

    // Whether the next frame must be drawn even if it is the one shown last: a screenshot or a
    // capture is waiting for it, or the output lost what it showed (a window uncovered).
    bool WantsFrame() const { return !_screenshotPath.empty() || _captureRequested || _redrawRequested; }
    void RequestRedraw() { _redrawRequested = true; }
    // Called by whoever drew a frame to the end; counts the frames shown.
    void FrameShown() {
        _redrawRequested = false;
        ++_framesShown;
    }
    uint64_t FramesShown() const { return _framesShown; }
    // Waits until input arrives or `seconds` pass, whichever is first: how a frame loop rests while
    // nothing on screen changes. Without an input source of its own, a renderer just waits.
    virtual void WaitForInput(double seconds);
    Keyboard& Keys() { return _keyboard; }
    // Text entry (an on-screen keyboard, an input method) is switched on only while a field edits.
    virtual void SetTextInputActive(bool active) { _textInputActive = active; }
    bool IsTextInputActive() const { return _textInputActive; }
    // Where the field that edits is drawn (device pixels, y up), so an input method can put its
    // candidates beside it and a magnifier can follow it.
    virtual void SetTextInputRect(const engine::Rect& rect) { _textInputRect = rect; }
    const engine::Rect& TextInputRect() const { return _textInputRect; }
    // The title of the output: the window's, which the desktop shows and announces.
    virtual void SetTitle(const std::string& title) { _title = title; }
    const std::string& Title() const { return _title; }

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
    bool _redrawRequested = false;
    uint64_t _framesShown = 0;
    engine::Rect _textInputRect{0, 0, 0, 0};
    std::string _title;
    int _triangles = 0;
    int _textRuns = 0;
};

}  // namespace cueplay::render
