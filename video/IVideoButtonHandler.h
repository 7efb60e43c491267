#pragma once

namespace cueplay::video {

// Receives the clicks of the video-choice buttons: the interactive controller, which plays the
// chosen clip and pauses the others.
class IVideoButtonHandler {
  public:
    virtual ~IVideoButtonHandler() = default;
    virtual void PlayVideoButton(int btnInd) = 0;
};

}  // namespace cueplay::video
