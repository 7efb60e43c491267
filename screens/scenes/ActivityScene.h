#pragma once

#include <string>

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::widgets {
class ImageSwapUIController;
class OrderStepsUIController;
}  // namespace cueplay::widgets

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

// The image-swap widget filling `parent` (the content area, drawn before the container the
// picture buttons go in), its tip line leaving `tipRightInset` units on its right for the failure
// markers; hidden until used.
widgets::ImageSwapUIController* BuildImageSwapWidget(engine::World& world, engine::Object* parent,
                                                     float tipRightInset);
// The order-steps widget over the band below the top bar of `screen`; hidden until used.
widgets::OrderStepsUIController* BuildOrderStepsWidget(engine::World& world, engine::Object* screen);
// The template of one order-steps option: a card with the step's picture and a hover frame.
engine::Object* OrderStepsOption(engine::World& world, engine::Object* parent);

// For looking at the layout during development: a sample question over `videoPath` (played in
// the content area), with text options in the side panel and a toast. Call once the scene is up.
void ShowActivityScenePreview(const std::string& videoPath);

}  // namespace cueplay::screens
