#pragma once

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "video/StreamVideoController.h"

namespace cueplay::video {

// The instructions screen: plays the module's instructional video once, from start to end; when it
// has finished, records that the instructions are done and returns to the module screen. Back
// leaves early and records nothing.
class InstructionsVideoController : public engine::Component {
  public:
    static constexpr const char* DEFAULT_VIDEO = "instructions";

    // Where the video comes from: the lesson's video name (possibly empty) and the address of a
    // video of the current module. The scene hands them over from the module and content loaders.
    struct Sources {
        std::function<std::string()> instructionalVideo;
        std::function<std::string(const std::string& videoName)> videoURL;
    };
    void SetVideoController(StreamVideoController* videoController) { _videoController = videoController; }
    void SetSources(Sources sources) { _sources = std::move(sources); }

    void Back();
    // The video name played: the lesson's, or DEFAULT_VIDEO when it names none.
    static std::string VideoName(const std::string& lessonVideo);

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    engine::Routine StartupRoutine();

    engine::Handle<StreamVideoController> _videoController;
    Sources _sources;
    bool _loaded = false;
    bool _left = false;
};

}  // namespace cueplay::video
