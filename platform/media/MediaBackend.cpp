/*
 * Hands out player components through two replaceable factories that default to the mpv
 * implementations. The static methods fetch the service from the current world, so a world must
 * exist, and a factory swapped in before the call decides what is added to the object.
 */
#include "platform/media/MediaBackend.h"

#include "platform/engine/World.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MpvMediaPlayer.h"
#include "platform/media/MpvVideoPlayer.h"

namespace cueplay::media {

MediaBackend::MediaBackend()
    : CreateMediaPlayer([](engine::Object& o) -> MediaPlayer* { return o.AddComponent<MpvMediaPlayer>(); }),
      CreateVideoPlayer([](engine::Object& o) -> VideoPlayer* { return o.AddComponent<MpvVideoPlayer>(); }) {}

MediaBackend& MediaBackend::Current() {
    return engine::World::Current()->Service<MediaBackend>();
}

MediaPlayer* MediaBackend::AddMediaPlayer(engine::Object& object) {
    MediaPlayer* player = Current().CreateMediaPlayer(object);
    if (player)
        player->SetPlaybackRate(Current().PlaybackRate);
    return player;
}

VideoPlayer* MediaBackend::AddVideoPlayer(engine::Object& object) {
    return Current().CreateVideoPlayer(object);
}

}  // namespace cueplay::media
