#pragma once

namespace cueplay::playback {

// The parts of the activity screen that the shell asks about but that other units own: the
// settings menu and the pause overlay (screens), and the controller that runs the module.

class ISettingsMenu {
  public:
    virtual ~ISettingsMenu() = default;
    virtual bool IsSettingsOpen() const = 0;
};

class IPauseScreen {
  public:
    virtual ~IPauseScreen() = default;
    virtual bool PauseScreenActive() const = 0;
};

class IActivitySelectionHandler {
  public:
    virtual ~IActivitySelectionHandler() = default;
    virtual void PlayActivity(int activityInd) = 0;
};

}  // namespace cueplay::playback
