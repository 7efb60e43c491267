#pragma once

namespace cueplay::engine {
class World;
class Object;
}  // namespace cueplay::engine

namespace cueplay::video {
class StreamVideoController;
class StreamVideoUI;
}  // namespace cueplay::video

namespace cueplay::screens {

// The playback controls bar along the bottom of `content` (play / pause, seek slider, position and
// duration, playback rate, captions, mute), bound to `player`; hidden until a plain video step
// shows it. The captions of `player`'s videos are drawn over `content` just above the bar, whether
// the bar shows or not, across `captionArea` (the part of the picture no side panel covers) if given.
video::StreamVideoUI* BuildVideoControls(engine::World& world, engine::Object* content,
                                         video::StreamVideoController* player,
                                         engine::Object* captionArea = nullptr);

}  // namespace cueplay::screens
