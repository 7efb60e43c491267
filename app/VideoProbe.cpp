/*
 * Opens one video on a player of its own and records in the caller's entry whether it shows a
 * picture and how long it is, or why not. It is a coroutine that gives way once per frame, so the
 * world must keep running frames for it to get on, and both references passed in must outlive it.
 */
#include "app/VideoProbe.h"

#include "platform/engine/Time.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaPlayer.h"

namespace cueplay::app {

namespace {

// Each text completes a sentence about the video. A playback failure and an error event without a
// specific code share the last one.
const char* Why(media::MediaErrorCode code) {
    switch (code) {
        case media::MediaErrorCode::FileNotFound:
            return "there is no such file";
        case media::MediaErrorCode::InvalidLocation:
            return "its address is neither a file nor an http(s) URL";
        case media::MediaErrorCode::LoadFailed:
            return "it cannot be loaded (missing on the content host, or refused)";
        case media::MediaErrorCode::UnknownFormat:
            return "it does not decode: it is not a video the player can read";
        case media::MediaErrorCode::NoVideo:
            return "it has no picture";
        case media::MediaErrorCode::PlaybackFailed:
        case media::MediaErrorCode::None:
            break;
    }
    return "it fails while it plays";
}

}  // namespace

engine::Routine VideoProbe::Probe(engine::World& world, VerifyReport::Video& out) {
    engine::Object* object = world.CreateObject("VideoProbe");
    world.MarkPersistent(object);
    engine::Handle<engine::Object> holder(object);
    media::MediaPlayer* player = media::MediaBackend::AddMediaPlayer(*object);
    bool ready = false;
    media::MediaErrorCode error = media::MediaErrorCode::None;
    bool failed = false;
    // The handler writes to this routine's locals, so it has to be unsubscribed before the routine
    // ends.
    int subscription = player->OnEvent.Subscribe(
        [&](media::MediaPlayer&, media::MediaEventKind kind, media::MediaErrorCode code) {
            if (kind == media::MediaEventKind::FirstFrameReady)
                ready = true;
            if (kind == media::MediaEventKind::Error) {
                failed = true;
                error = code;
            }
        });
    // One deadline covers both waits: if the player needs 5 s to set itself up, 25 s remain for
    // the first frame. Unscaled time keeps the limit independent of the game clock's scale.
    const double until = engine::Time::UnscaledTime() + PATIENCE;
    while (!player->IsInitialized() && engine::Time::UnscaledTime() < until)
        co_await engine::NextFrame{};
    player->OpenVideo(out.URL, false);
    while (!ready && !failed && engine::Time::UnscaledTime() < until)
        co_await engine::NextFrame{};
    // A first frame alone isn't enough; the length must be known too. It arrives in milliseconds,
    // so 12500 is stored as 12.5.
    if (ready && player->DurationMs() > 0) {
        out.Plays = true;
        out.Seconds = player->DurationMs() / 1000.0;
    } else {
        out.Plays = false;
        out.Error = failed
                        ? Why(error)
                        : "it shows no picture within " + std::to_string(static_cast<int>(PATIENCE)) + " s";
    }
    player->OnEvent.Unsubscribe(subscription);
    player->CloseVideo();
    if (holder)
        world.Destroy(holder.Get());
}

}  // namespace cueplay::app
