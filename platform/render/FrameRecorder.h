#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Renderer.h"

namespace cueplay::render {

// Draws a frame twice over, cheaply: the UI draws into the recorder, which keeps every call, and
// Replay() hands them to the real renderer only when they differ from the frame shown last (a
// picture changed, something moved, the output was resized) or the renderer asks for a frame of
// its own (a screenshot, a capture, an exposed window). A still screen, a question open over a
// paused video, then costs no drawing at all, and a playing video is drawn at its own frame rate
// rather than at the loop's.
class FrameRecorder final : public Renderer {
  public:
    explicit FrameRecorder(Renderer& target);

    void Attach(engine::World&) override {}
    engine::Vec2Int OutputSize() const override { return _target.OutputSize(); }
    bool Draws() const override { return _target.Draws(); }
    void BeginFrame(engine::Color clear) override;
    void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices) override;
    void DrawText(const TextDraw& text) override;
    void SetClip(std::optional<engine::Rect> clip) override;
    void EndFrame() override {}

    // Draws the recorded frame on the target when it is not the one shown; whether it drew. The
    // textures drawn must still be alive.
    bool Replay();

  private:
    struct Command {
        enum class Kind : uint8_t { Clip, Triangles, Text };
        Kind kind = Kind::Clip;
        // Clip
        bool hasClip = false;
        engine::Rect clip;
        // Triangles: a range of the vertex and index lists; Text: a range of the text.
        const Texture* texture = nullptr;
        uint64_t textureSerial = 0;
        uint64_t textureRevision = 0;
        uint32_t first = 0;
        uint32_t count = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
        FontStyle style = FontStyle::Regular;
        int pixelSize = 0;
        engine::Vec2 topLeft;
        float rotation = 0.0f;
        engine::Color color;

        bool operator==(const Command& other) const;
    };
    struct Frame {
        engine::Color clear;
        engine::Vec2Int size;
        std::vector<Command> commands;
        std::vector<Vertex> vertices;
        std::vector<int> indices;
        std::string text;

        void Clear();
        bool operator==(const Frame& other) const;
    };

    Renderer& _target;
    Frame _recording;
    Frame _shown;
    bool _shownValid = false;
};

}  // namespace cueplay::render
