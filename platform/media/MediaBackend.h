#pragma once

#include <functional>

#include "platform/engine/Object.h"

namespace cueplay::media {

class MediaPlayer;
class VideoPlayer;

// Which player implementation the screens get, and how it plays. A plain world service: the
// application leaves the libmpv players in place, a headless run turns audio output off, and tests
// of the screens above install the fake player.
class MediaBackend {
  public:
    MediaBackend();

    // False plays to no audio device (headless runs, tests); video is still decoded.
    bool AudioOutput = true;
    // A stream whose server accepts and then sends nothing ends in an error after this long,
    // rather than leaving a learner in front of a loading ring. Taken when a player is created.
    double NetworkTimeoutSeconds = 20.0;

    std::function<MediaPlayer*(engine::Object&)> CreateMediaPlayer;
    std::function<VideoPlayer*(engine::Object&)> CreateVideoPlayer;

    static MediaBackend& Current();
    // Adds a player of the chosen kind to `object`.
    static MediaPlayer* AddMediaPlayer(engine::Object& object);
    static VideoPlayer* AddVideoPlayer(engine::Object& object);
};

}  // namespace cueplay::media
