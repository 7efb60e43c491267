#pragma once

#include <string>

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::screens {

class ConnectionScreenController;

inline constexpr const char* ACTIVITY_SCENE = "ActivityScene";

// Builds the activity screen on the 854 x 520 game area: the top bar with the module and activity
// titles, the content area (video, background, activity containers, replay button, speaker
// icon, video-choice row), the side panel with its instruction label, layout column and submit
// button, the activity-selection list, the feedback toast, the loading / error overlay, and the
// inactive templates the activities clone.
void BuildActivityScene(engine::World& world);

// The loading / error overlay over `screen` (hidden), with its cancel and retry buttons bound.
ConnectionScreenController* BuildLoadingScreen(engine::World& world, engine::Object* screen);

// The inactive templates, under `parent`; wired into the scene's UIPrefabs by the builder.
engine::Object* BuildActivityTemplates(engine::World& world, engine::Object* parent);

// For looking at the layout during development: a sample question over `videoPath` (played in
// the content area), with text options in the side panel and a toast. Call once the scene is up.
void ShowActivityScenePreview(const std::string& videoPath);

}  // namespace cueplay::screens
