/*
 * Finds out whether a named video exists on a content host and plays, and for how long. Location
 * builds the address; Probe then rules out missing videos cheaply, with a HEAD request on a site
 * or a file check in a plain folder, before a real player opens what is left. Unlike a coroutine,
 * Probe blocks: it runs the world's frames itself through WorldRunner until each answer is there.
 * It must therefore not be called from within a frame of that same world.
 */
#include "app/VideoProber.h"

#include <filesystem>

#include "app/WorldRunner.h"
#include "content/loading/ContentAddress.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/MediaPlayer.h"
#include "platform/net/HttpRequest.h"

namespace cueplay::app {

namespace fs = std::filesystem;

namespace {

// Decides how the host string is treated everywhere else: whatever isn't an address here is taken
// as a folder path.
bool IsAddress(const std::string& host) {
    return host.starts_with("http://") || host.starts_with("https://") ||
           loading::ContentAddress::IsLocal(host);
}

std::string Why(media::MediaErrorCode code) {
    switch (code) {
        case media::MediaErrorCode::FileNotFound:
            return "no such file";
        case media::MediaErrorCode::InvalidLocation:
            return "not an address the player can open";
        case media::MediaErrorCode::LoadFailed:
            return "it could not be opened";
        case media::MediaErrorCode::UnknownFormat:
            return "not a video the player can decode";
        case media::MediaErrorCode::NoVideo:
            return "it has no picture (no video track)";
        case media::MediaErrorCode::PlaybackFailed:
            return "decoding failed";
        case media::MediaErrorCode::None:
            break;
    }
    return "it does not play";
}

}  // namespace

// Location appends straight to an address, so it needs the closing slash. A folder is left as
// given, since the path operator adds its own separators.
VideoProber::VideoProber(engine::World& world, std::string host) : _world(world), _host(std::move(host)) {
    if (IsAddress(_host) && !_host.ends_with('/'))
        _host += '/';
}

bool VideoProber::IsSite() const {
    return _host.starts_with("http://") || _host.starts_with("https://");
}

// For a folder "media", bundle "pump" and video "intro", this gives
// media/videos/pump/intro_new.mp4 below the current directory. Names go into a folder path
// unchanged but pass through Segment in an address, with the suffix added first so it is part of
// the segment.
std::string VideoProber::Location(const std::string& bundleName, const std::string& videoName) const {
    if (!IsAddress(_host))
        return (fs::absolute(_host) / "videos" / bundleName / (videoName + "_new.mp4"))
            .lexically_normal()
            .string();
    return _host + "videos/" + loading::ContentAddress::Segment(bundleName) + "/" +
           loading::ContentAddress::Segment(videoName + "_new.mp4");
}

// Each wait has its own time limit, so a site can take up to three times TIMEOUT_SECONDS: for the
// HEAD answer, the player's setup and the first picture.
XMLSchema::VideoFacts VideoProber::Probe(const std::string& bundleName, const std::string& videoName) {
    using Outcome = XMLSchema::VideoFacts::Outcome;
    XMLSchema::VideoFacts facts;
    facts.Location = Location(bundleName, videoName);

    if (IsSite()) {
        net::HttpRequest head = net::HttpRequest::Head(facts.Location);
        head.Send();
        if (!WorldRunner::RunUntil(
                _world, [&] { return head.IsDone(); }, TIMEOUT_SECONDS)) {
            facts.Result = Outcome::Unreadable;
            facts.Problem = "the host did not answer in time";
            return facts;
        }
        // Checked before the status, because a request that never reached the host has no HTTP
        // answer to judge.
        if (head.IsNetworkError()) {
            facts.Result = Outcome::Unreadable;
            facts.Problem = "the host could not be reached: " + head.Error();
            return facts;
        }
        // Only these two codes say that the video isn't there. Other refusals, such as 403 or 500,
        // are reported as unreadable, since the video may well exist.
        if (head.Status() == 404 || head.Status() == 410) {
            facts.Result = Outcome::Missing;
            facts.Problem = "HTTP " + std::to_string(head.Status());
            return facts;
        }
        // A server that does not do HEAD (405, 501) may still serve the video; the player tries.
        if (head.Status() >= 400 && head.Status() != 405 && head.Status() != 501) {
            facts.Result = Outcome::Unreadable;
            facts.Problem = "the host answered HTTP " + std::to_string(head.Status());
            return facts;
        }
    } else if (!IsAddress(_host)) {
        // The error_code overload reports trouble through its result instead of throwing, so a
        // folder, an absent file and a failed lookup all end up as Missing.
        std::error_code ec;
        if (!fs::is_regular_file(facts.Location, ec)) {
            facts.Result = Outcome::Missing;
            return facts;
        }
    }

    engine::Object* holder = _world.CreateObject("VideoProbe");
    media::MediaPlayer* player = media::MediaBackend::AddMediaPlayer(*holder);
    bool ready = false;
    media::MediaErrorCode error = media::MediaErrorCode::None;
    // The listener refers to the locals above, which is why it is unsubscribed before this call
    // returns.
    int listener = player->OnEvent.Subscribe(
        [&](media::MediaPlayer&, media::MediaEventKind kind, media::MediaErrorCode code) {
            if (kind == media::MediaEventKind::FirstFrameReady)
                ready = true;
            else if (kind == media::MediaEventKind::Error)
                error = code;
        });
    // The player sets itself up in its first frame.
    WorldRunner::RunUntil(
        _world, [&] { return player->IsInitialized(); }, TIMEOUT_SECONDS);
    player->SetMuted(true);
    player->OpenVideo(facts.Location, false);
    bool answered = WorldRunner::RunUntil(
        _world, [&] { return ready || error != media::MediaErrorCode::None; }, TIMEOUT_SECONDS);
    // A picture settles the matter, even if an error was also reported in the same frame.
    if (ready) {
        facts.Result = Outcome::Plays;
        facts.DurationSeconds = player->DurationMs() / 1000.0;
    } else {
        // A local address had neither check above, so for it the player's own FileNotFound is what
        // separates missing from unreadable.
        facts.Result = error == media::MediaErrorCode::FileNotFound ? Outcome::Missing : Outcome::Unreadable;
        facts.Problem = !answered
                            ? "no picture after " + std::to_string(static_cast<int>(TIMEOUT_SECONDS)) + " s"
                            : Why(error);
    }
    player->OnEvent.Unsubscribe(listener);
    player->CloseVideo();
    _world.Destroy(holder);
    _world.Frame();
    return facts;
}

}  // namespace cueplay::app
