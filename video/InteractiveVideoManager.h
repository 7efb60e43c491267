#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "video/VideoButtonControl.h"

namespace cueplay::video {

// Which of the activity screen's video surfaces is showing: the full-screen one of plain videos,
// the full-screen one of interactive steps, the cropped one beside the side panel, or the row of
// video-choice buttons. Exactly one layout is active at a time.
class InteractiveVideoManager : public engine::Component {
  public:
    struct Elements {
        engine::Object* fullscreenPlayer = nullptr;
        engine::Object* fullscreenInteractivePlayer = nullptr;
        engine::Object* croppedPlayer = nullptr;
        std::vector<VideoButtonControl*> videoChoicePlayers;
        // Optional: what lies over the picture (the activity's overlays) shows through this
        // window, which takes the rectangle of the active surface (a sibling of the surfaces), so
        // an overlay shows exactly where the picture does. With the video choices showing it
        // covers its parent.
        engine::Object* pictureWindow = nullptr;
    };
    void SetElements(const Elements& elements);

    void ShowFullscreenPlayer();
    void ShowFullscreenInteractivePlayer();
    void ShowCroppedPlayer();
    void ShowVideoChoicePlayers(int numPlayers);

    // The active surface; none while the video-choice layout is showing.
    engine::Object* CurrentPlayer() const { return _currentPlayer.Get(); }

  protected:
    void OnFirstFrame() override;

  private:
    engine::Routine StartupRoutine();
    void ShowPlayer(engine::Object* player);
    void SetChoicesActive(int count);
    void FitPictureWindow(const engine::Object* player);

    engine::Handle<engine::Object> _fullscreenPlayer;
    engine::Handle<engine::Object> _fullscreenInteractivePlayer;
    engine::Handle<engine::Object> _croppedPlayer;
    std::vector<engine::Handle<VideoButtonControl>> _videoChoicePlayers;
    engine::Handle<engine::Object> _currentPlayer;
    engine::Handle<engine::Object> _pictureWindow;
};

}  // namespace cueplay::video
