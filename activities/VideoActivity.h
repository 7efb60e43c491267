#pragma once

#include <string>

#include "activities/ActivityBase.h"

namespace cueplay::activities {

// A step that only plays one video, full screen, and asks nothing.
class VideoActivity : public ActivityBase {
  public:
    VideoActivity(std::string name, const std::string& videoPath)
        : ActivityBase(std::move(name), videoPath) {}
};

}  // namespace cueplay::activities
