/*
 * Stores a frame's drawing calls as data and passes them to the target renderer when the picture
 * would differ. BeginFrame empties the recording; the clip, triangle and text calls then append
 * commands, which refer by offset to vertex, index and text lists shared by the frame. Replay
 * compares the result with the frame shown last. After drawing, the two frames change places, so
 * BeginFrame has to come before more recording or another Replay.
 */
#include "platform/render/FrameRecorder.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace cueplay::render {
namespace {

// Colours reach the screen as 8-bit channels (ColorChannel), so two colours that round to the same
// channels draw the same pixels: a fade that creeps towards nothing does not redraw a still screen.
bool SameOnScreen(const engine::Color& a, const engine::Color& b) {
    return ColorChannel(a.r) == ColorChannel(b.r) && ColorChannel(a.g) == ColorChannel(b.g) &&
           ColorChannel(a.b) == ColorChannel(b.b) && ColorChannel(a.a) == ColorChannel(b.a);
}

bool SameOnScreen(const Vertex& a, const Vertex& b) {
    return a.position == b.position && a.uv == b.uv && SameOnScreen(a.color, b.color);
}

}  // namespace

// The recorder measures with the target's own fonts, so layout matches what is drawn. It holds a
// reference, so the target must outlive it.
FrameRecorder::FrameRecorder(Renderer& target) : Renderer(target.SharedFonts()), _target(target) {}

bool FrameRecorder::Command::operator==(const Command& o) const {
    if (kind != o.kind)
        return false;
    switch (kind) {
        case Kind::Clip:
            // Without a clip the rectangle means nothing and is left out of the comparison.
            return hasClip == o.hasClip && (!hasClip || clip == o.clip);
        case Kind::Triangles:
            // The pointer alone does not settle it: a new texture may sit at an old one's address,
            // and a picture may change in place. Serial and revision are therefore compared as
            // they were at recording time, without touching the shown frame's texture, which may
            // be gone by now. The ranges are compared here, their contents in Frame's operator==.
            return texture == o.texture && textureSerial == o.textureSerial &&
                   textureRevision == o.textureRevision && first == o.first && count == o.count &&
                   firstIndex == o.firstIndex && indexCount == o.indexCount;
        case Kind::Text:
            return first == o.first && count == o.count && style == o.style && pixelSize == o.pixelSize &&
                   topLeft == o.topLeft && rotation == o.rotation && SameOnScreen(color, o.color);
    }
    return false;
}

void FrameRecorder::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
    text.clear();
}

bool FrameRecorder::Frame::operator==(const Frame& o) const {
    return SameOnScreen(clear, o.clear) && size == o.size && commands == o.commands && indices == o.indices &&
           text == o.text &&
           std::equal(vertices.begin(), vertices.end(), o.vertices.begin(), o.vertices.end(),
                      [](const Vertex& a, const Vertex& b) { return SameOnScreen(a, b); });
}

void FrameRecorder::BeginFrame(engine::Color clear) {
    _recording.Clear();
    _recording.clear = clear;
    // The size is part of the frame, so a resize forces a redraw even when the commands are the
    // same.
    _recording.size = _target.OutputSize();
    _clip.reset();
}

void FrameRecorder::SetClip(std::optional<engine::Rect> clip) {
    // Setting the clip already in force records nothing; that includes clearing it right after
    // BeginFrame.
    if (clip == _clip)
        return;
    Renderer::SetClip(clip);
    Command c;
    c.kind = Command::Kind::Clip;
    c.hasClip = clip.has_value();
    if (clip)
        c.clip = *clip;
    _recording.commands.push_back(c);
}

void FrameRecorder::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices) {
    if (vertices.empty() || indices.empty())
        return;
    Command c;
    c.kind = Command::Kind::Triangles;
    c.texture = texture;
    if (texture) {
        c.textureSerial = texture->Serial();
        c.textureRevision = texture->Revision();
    }
    // Offsets are taken before appending, and the indices stay relative to their own batch. After
    // a first batch of 4 vertices and 6 indices, the next has first 4 and firstIndex 6, while its
    // indices still count from 0.
    c.first = static_cast<uint32_t>(_recording.vertices.size());
    c.count = static_cast<uint32_t>(vertices.size());
    c.firstIndex = static_cast<uint32_t>(_recording.indices.size());
    c.indexCount = static_cast<uint32_t>(indices.size());
    _recording.vertices.insert(_recording.vertices.end(), vertices.begin(), vertices.end());
    _recording.indices.insert(_recording.indices.end(), indices.begin(), indices.end());
    _recording.commands.push_back(c);
}

void FrameRecorder::DrawText(const TextDraw& text) {
    Command c;
    c.kind = Command::Kind::Text;
    c.first = static_cast<uint32_t>(_recording.text.size());
    c.count = static_cast<uint32_t>(text.text.size());
    c.style = text.style;
    c.pixelSize = text.pixelSize;
    c.topLeft = text.topLeft;
    c.rotation = text.rotation;
    c.color = text.color;
    // The characters are copied because the caller's view need not last until Replay. Ranges count
    // bytes: "Play" then "Stop!" gives the second run first 4 and count 5.
    _recording.text.append(text.text);
    _recording.commands.push_back(c);
}

bool FrameRecorder::Replay() {
    // The first frame is drawn whatever it holds, since nothing has been shown yet. The full
    // comparison comes last because it is the costly test.
    if (_shownValid && !_target.WantsFrame() && _recording == _shown)
        return false;
    _target.BeginFrame(_recording.clear);
    for (const Command& c : _recording.commands) {
        switch (c.kind) {
            case Command::Kind::Clip:
                _target.SetClip(c.hasClip ? std::optional<engine::Rect>(c.clip) : std::nullopt);
                break;
            case Command::Kind::Triangles:
                _target.DrawTriangles(
                    c.texture, std::span<const Vertex>(_recording.vertices).subspan(c.first, c.count),
                    std::span<const int>(_recording.indices).subspan(c.firstIndex, c.indexCount));
                break;
            case Command::Kind::Text: {
                TextDraw draw;
                draw.text = std::string_view(_recording.text).substr(c.first, c.count);
                draw.style = c.style;
                draw.pixelSize = c.pixelSize;
                draw.topLeft = c.topLeft;
                draw.rotation = c.rotation;
                draw.color = c.color;
                _target.DrawText(draw);
                break;
            }
        }
    }
    // The last recorded clip must not stay in force on the target after the replay.
    _target.SetClip(std::nullopt);
    _target.EndFrame();
    // Swapping avoids a copy and leaves the old lists' storage for the next recording to reuse.
    std::swap(_shown, _recording);
    _shownValid = true;
    return true;
}

}  // namespace cueplay::render
