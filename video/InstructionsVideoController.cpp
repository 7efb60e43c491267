/*
 * Waits until the player is initialized, starts the video, then checks every frame for its end or
 * for the escape key, both of which lead to the module screen. _loaded keeps the end check off
 * until the video has been handed to the player, and _left lets only the first way out take
 * effect.
 */
#include "video/InstructionsVideoController.h"

#include "core/AppController.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"

namespace cueplay::video {

using core::AppController;

std::string InstructionsVideoController::VideoName(const std::string& lessonVideo) {
    // An empty name and one of only whitespace both count as blank; any other name is returned
    // untrimmed.
    bool blank = lessonVideo.find_first_not_of(" \t\r\n") == std::string::npos;
    return blank ? std::string(DEFAULT_VIDEO) : lessonVideo;
}

void InstructionsVideoController::OnFirstFrame() {
    StartRoutine(StartupRoutine());
}

engine::Routine InstructionsVideoController::StartupRoutine() {
    while (!_videoController || !_videoController->IsInitialized())
        co_await engine::NextFrame{};
    std::string name = VideoName(_sources.instructionalVideo ? _sources.instructionalVideo() : std::string());
    std::string url = _sources.videoURL ? _sources.videoURL(name) : std::string();
    engine::Log::Info("Playing the instructions video: " + name);
    // Starts by itself and does not loop, since OnFrame waits for the video to finish.
    _videoController->LoadVideo(url, true, false);
    _loaded = true;
}

void InstructionsVideoController::OnFrame() {
    if (_left)
        return;
    if (engine::Input::GetEscapeDown()) {
        Back();
        return;
    }
    if (!_loaded || !_videoController || !_videoController->IsVideoFinished())
        return;
    // Once: the module screen loads at the end of this frame, and the player stays finished until then.
    _left = true;
    AppController& app = AppController::Instance();
    app.SetAppProgress(core::AppProgress::InstructionsCompleted);
    app.SetAppState(core::AppState::ModuleScreen);
}

void InstructionsVideoController::Back() {
    if (_left)
        return;
    _left = true;
    AppController::Instance().SetAppState(core::AppState::ModuleScreen);
}

}  // namespace cueplay::video
