#pragma once

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::playback {
class ActivityUI;
class InteractiveController;
}  // namespace cueplay::playback

namespace cueplay::screens {

class SettingsUI;
class PauseScreenController;

struct RunOverlays {
    SettingsUI* settings = nullptr;
    PauseScreenController* pause = nullptr;
};

// The overlays of a module run on the activity screen: the settings button in the top bar's right
// end with its menu (resume, the step list in training, back to the module screen), and the pause
// panel shown while the application has no focus. Registered with the screen shell as its overlays.
RunOverlays BuildRunOverlays(engine::World& world, engine::Object* screen, engine::Object* topBar,
                             playback::ActivityUI* activityUI, playback::InteractiveController* controller);

}  // namespace cueplay::screens
