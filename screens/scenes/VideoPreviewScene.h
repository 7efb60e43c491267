#pragma once

#include <string>

namespace cueplay::engine {
class World;
}

namespace cueplay::screens {

// A plain video preview on the built-in video player: one clip full screen with its own controls,
// for looking at a clip the way the player shows it (cueplay play --scene VideoPreviewScene
// --preview-video FILE).
inline constexpr const char* VIDEO_PREVIEW_SCENE = "VideoPreviewScene";

void BuildVideoPreviewScene(engine::World& world);
// Opens `videoPath` in the preview scene that is loaded now.
void ShowVideoPreview(const std::string& videoPath);

}  // namespace cueplay::screens
