#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::render {

// An image in memory: RGBA, 8 bits a channel, straight alpha, rows stored top row first. The pixels
// stay on the CPU side so that code above the renderer can read them (colour maps) and write them
// (video frames); a renderer backend mirrors a texture to the GPU and uploads again whenever its
// revision changes.
class Texture {
  public:
    Texture() = default;
    Texture(int width, int height, std::string name = {})
        : _width(width),
          _height(height),
          _pixels(static_cast<size_t>(width) * height * 4, 0),
          _name(std::move(name)) {}

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const uint8_t* Data() const { return _pixels.data(); }
    // Writable pixels; call MarkChanged() after writing so the renderer uploads them again.
    uint8_t* MutableData() { return _pixels.data(); }
    size_t ByteSize() const { return _pixels.size(); }
    void MarkChanged() { ++_revision; }
    uint64_t Revision() const { return _revision; }

    // Changes the size, dropping the old pixels (they are zeroed), and marks the texture changed.
    void Resize(int width, int height) {
        _width = width;
        _height = height;
        _pixels.assign(static_cast<size_t>(width) * height * 4, 0);
        _externalSource = 0;
        ++_revision;
    }

    // A picture that lives outside our memory (a browser's video element, numbered by the backend
    // that made it): the texture has its size but no pixels here, and the renderer copies the
    // picture from the source itself each time the revision changes. 0 means pixels of our own.
    void SetExternalSource(int source, int width, int height) {
        _width = width;
        _height = height;
        _pixels.clear();
        _externalSource = source;
        ++_revision;
    }
    int ExternalSource() const { return _externalSource; }

    // The backend's GPU copy; owned and interpreted by the renderer that made it. Mutable: drawing
    // a texture (through a const reference) is what fills it.
    mutable std::shared_ptr<void> backendCache;
    mutable uint64_t backendRevision = ~0ull;

  private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    std::string _name;
    uint64_t _revision = 0;
    int _externalSource = 0;
};

// Widths in texture pixels of a sprite's fixed edges, for pictures drawn sliced into nine parts:
// the corners keep their size, the edges stretch along their length, the middle fills the rest.
struct SpriteBorder {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;

    constexpr bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
    constexpr bool operator==(const SpriteBorder&) const = default;
};

// A region of a texture shown as one picture. `rect` is in texture pixels, origin top-left.
struct Sprite {
    std::shared_ptr<Texture> texture;
    engine::Rect rect;
    std::string name;
    SpriteBorder border;
    // Texture pixels per canvas unit where the picture keeps its own size (the corners of a sliced
    // picture): a picture drawn at twice the design's size stays sharp on a large screen.
    float pixelsPerUnit = 1.0f;

    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture) {
        auto sprite = std::make_shared<Sprite>();
        sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        sprite->name = texture->Name();
        sprite->texture = std::move(texture);
        return sprite;
    }
};

}  // namespace cueplay::render
