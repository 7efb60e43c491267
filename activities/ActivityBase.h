#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/schema/ActivityType.h"
#include "content/schema/Video.h"
#include "platform/render/Texture.h"

namespace cueplay::activities {

// One step of a module: its kind, its title, its videos or its still background, and the video
// flags the interactive controller reads when the step starts. Owned by the module's list.
class ActivityBase {
  public:
    ActivityType Type = ActivityType::Video;
    std::string Name;
    // One address per video of the step, in lesson order; none when the step has no video.
    std::optional<std::vector<std::string>> VideoPaths;
    // The still background of a step without video.
    std::shared_ptr<render::Sprite> BGImage;
    bool FullscreenVideo = false;

    // A step built from its videos: the first video decides whether the step has video and gives
    // the flags; without it the background is the image at `bgImagePath`, or the skin's.
    ActivityBase(std::string name, ActivityType type, const std::vector<XMLSchema::Video>& videos,
                 const std::optional<std::string>& bgImagePath);
    // A video-only step.
    ActivityBase(std::string name, const std::string& videoPath);
    virtual ~ActivityBase() = default;
    ActivityBase(const ActivityBase&) = delete;
    ActivityBase& operator=(const ActivityBase&) = delete;

    bool UsesVideo() const { return VideoPaths.has_value(); }
    bool EnableVideoReplay() const { return _enableVideoReplay; }
    bool ShowSpeakerIcon() const { return _showSpeakerIcon; }

    virtual bool UsesVideoButtons() const { return false; }
    virtual void StopInteraction() {}

  private:
    // The streaming address of the video the path names by its last component.
    static std::string ParseVideoPath(const std::string& videoPath);

    bool _enableVideoReplay = false;
    bool _showSpeakerIcon = false;
};

}  // namespace cueplay::activities
