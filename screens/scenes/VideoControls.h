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
// duration, mute), bound to `player`; hidden until a plain video step shows it.
video::StreamVideoUI* BuildVideoControls(engine::World& world, engine::Object* content,
                                         video::StreamVideoController* player);

}  // namespace cueplay::screens
