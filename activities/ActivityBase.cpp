/*
 * Settles at construction whether a step plays video or shows a still, and fills only one of the
 * two: the list of addresses or the background. Addresses are made from the file names in the
 * lesson's paths by the content loader; without that loader they are empty strings, and an image
 * named by the lesson stays unset.
 */
#include "activities/ActivityBase.h"

#include "content/loading/ContentLoader.h"
#include "content/schema/XMLUtils.h"
#include "skin/base/UISkin.h"

namespace cueplay::activities {

using XMLSchema::XMLUtils;

ActivityBase::ActivityBase(std::string name, ActivityType type, const std::vector<XMLSchema::Video>& videos,
                           const std::optional<std::string>& bgImagePath)
    : Type(type), Name(std::move(name)) {
    if (!videos.empty()) {
        const XMLSchema::Video& first = videos.front();
        FullscreenVideo = !first.cropVideo;
        _enableVideoReplay = first.enableVideoReplay;
        _showSpeakerIcon = first.showSoundIcon;
        // Only the first path is tested. A blank path further on still takes a slot, so entry n of
        // the list stays video n.
        if (!XMLUtils::IsBlank(first.path)) {
            std::vector<std::string> paths;
            paths.reserve(videos.size());
            for (const XMLSchema::Video& video : videos)
                paths.push_back(ParseVideoPath(video.path));
            VideoPaths = std::move(paths);
            return;
        }
    }
    if (!bgImagePath || XMLUtils::IsBlank(*bgImagePath)) {
        BGImage = skin::UISkin::Skin().MainBG;
    } else if (auto* loader = loading::ContentLoader::Instance()) {
        BGImage = loader->LoadAsset<render::Sprite>(*bgImagePath);
    }
}

ActivityBase::ActivityBase(std::string name, const std::string& videoPath)
    : Type(ActivityType::Video), Name(std::move(name)), FullscreenVideo(true) {
    VideoPaths = std::vector<std::string>{ParseVideoPath(videoPath)};
}

std::string ActivityBase::ParseVideoPath(const std::string& videoPath) {
    // "intro/a.mp4" and "a.mp4" both give "a.mp4".
    size_t slash = videoPath.rfind('/');
    std::string videoName = slash == std::string::npos ? videoPath : videoPath.substr(slash + 1);
    auto* loader = loading::ContentLoader::Instance();
    return loader ? loader->GetVideoURL(videoName) : std::string();
}

}  // namespace cueplay::activities
