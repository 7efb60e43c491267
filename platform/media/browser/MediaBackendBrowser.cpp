// The browser build's player choice: HTML video elements. The built-in video player (the second
// presenter) is a desktop facility no screen of the browser build uses; asking for one there is
// refused with a logged reason.
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/browser/HtmlMediaPlayer.h"

namespace cueplay::media {

MediaBackend::MediaBackend()
    : CreateMediaPlayer([](engine::Object& o) -> MediaPlayer* { return o.AddComponent<HtmlMediaPlayer>(); }),
      CreateVideoPlayer([](engine::Object&) -> VideoPlayer* {
          engine::Log::Error("The built-in video player is not part of the browser build");
          return nullptr;
      }) {}

MediaBackend& MediaBackend::Current() {
    return engine::World::Current()->Service<MediaBackend>();
}

MediaPlayer* MediaBackend::AddMediaPlayer(engine::Object& object) {
    return Current().CreateMediaPlayer(object);
}

VideoPlayer* MediaBackend::AddVideoPlayer(engine::Object& object) {
    return Current().CreateVideoPlayer(object);
}

}  // namespace cueplay::media
