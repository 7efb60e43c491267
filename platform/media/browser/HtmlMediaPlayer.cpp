/*
 * Plays video through an HTML video element that lives on the JavaScript side and is known here by
 * an integer id. Calls go straight to the element, while its DOM events collect in a queue on the
 * element. Each Poll first raises the events queued in C++, then brings the frame texture up to
 * date, then drains the element's queue and raises those events. The picture itself is not passed
 * through this code: the texture refers to the element by id. OnCreated must make the element
 * before other calls have an effect.
 */
#include "platform/media/browser/HtmlMediaPlayer.h"

#include <emscripten.h>

#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/media/MediaBackend.h"

// clang-format off
// The element and what it reports. Events wait in the player's queue as [kind, code] with the
// kinds: 1 metadata, 2 first frame, 3 playing, 4 seeked, 5 ended, 6 error.
EM_JS(int, cueplay_video_create, (), {
    const sources = Module.cueplayPictureSources || (Module.cueplayPictureSources = new Map());
    if (!Module.cueplayVideoPlay) {
        // Shared by all elements and installed by the first one created. play() reports a refusal
        // through its promise, so the muted retry happens later, after the C++ call has returned.
        // Other failures are ignored here; load and decode errors arrive through the error event.
        Module.cueplayVideoPlay = (element) => {
            const started = element.play();
            if (!started || !started.catch) return;
            started.catch((e) => {
                if (!e || e.name !== "NotAllowedError") return;
                // No sound before the learner has touched the page: play muted until then.
                element.muted = true;
                element.cueplay.mutedByBrowser = true;
                element.play().catch(() => {});
                if (!Module.cueplayUnmuteArmed) {
                    // One pair of listeners serves the whole page, since the handler walks every
                    // element. Without this flag each refused play would add another pair.
                    Module.cueplayUnmuteArmed = true;
                    const unmute = () => {
                        for (const other of Module.cueplayPictureSources.values())
                            if (other.cueplay.mutedByBrowser) {
                                // The flag goes first, so later audio calls act on the element
                                // directly again. The player may have been muted in the meantime,
                                // so the last requested state is restored instead of plain sound.
                                other.cueplay.mutedByBrowser = false;
                                other.muted = !!other.cueplay.wantMuted;
                            }
                    };
                    // Capturing on the window lets this run even when a handler deeper in the page
                    // stops the event.
                    window.addEventListener("pointerdown", unmute, { once: true, capture: true });
                    window.addEventListener("keydown", unmute, { once: true, capture: true });
                }
            });
        };
    }
    Module.cueplayNextPicture = (Module.cueplayNextPicture || 0) + 1;
    const id = Module.cueplayNextPicture;
    const v = document.createElement("video");
    // Drawing a video of another origin into the canvas needs the content host's permission
    // (CORS); without it the browser refuses the picture rather than taint the page.
    v.crossOrigin = "anonymous";
    v.playsInline = true;
    v.preload = "auto";
    v.cueplay = { events: [], frames: 0, loads: 0, wantPlay: false };
    const push = (kind, code) => v.cueplay.events.push([kind, code || 0]);
    v.addEventListener("loadedmetadata", () => push(1));
    v.addEventListener("loadeddata", () => push(2));
    v.addEventListener("playing", () => push(3));
    v.addEventListener("seeked", () => push(4));
    v.addEventListener("ended", () => push(5));
    v.addEventListener("error", () => {
        const e = v.error;
        // MediaError: 2 network, 3 decode, 4 not playable (also a missing file or a refused
        // cross-origin answer).
        push(6, e ? e.code : 0);
        if (e) console.warn("cueplay: video " + v.currentSrc + ": " + (e.message || ("error " + e.code)));
    });
    const count = () => {
        v.cueplay.frames++;
        if (v.requestVideoFrameCallback) v.requestVideoFrameCallback(count);
    };
    if (v.requestVideoFrameCallback) v.requestVideoFrameCallback(count);
    else v.addEventListener("timeupdate", () => v.cueplay.frames++);
    sources.set(id, v);
    return id;
});

// The queue is emptied so that events of the previous source are not taken for the new one's. The
// URL is copied into a JavaScript string during the call, so the caller's buffer need not outlive
// it.
EM_JS(void, cueplay_video_open, (int id, const char* url, int autoPlay), {
    const v = Module.cueplayPictureSources.get(id);
    v.cueplay.events = [];
    v.cueplay.wantPlay = !!autoPlay;
    v.src = UTF8ToString(url);
    v.load();
    if (autoPlay) Module.cueplayVideoPlay(v);
});

EM_JS(void, cueplay_video_play, (int id), {
    const v = Module.cueplayPictureSources.get(id);
    Module.cueplayVideoPlay(v);
});

EM_JS(void, cueplay_video_pause, (int id), { Module.cueplayPictureSources.get(id).pause(); });

// Setting currentTime only starts the seek; its end is reported by the seeked event, kind 4.
EM_JS(void, cueplay_video_seek, (int id, double seconds), {
    Module.cueplayPictureSources.get(id).currentTime = seconds;
});

// The clamp is needed because the element throws on a volume outside 0 to 1. While the browser's
// autoplay rule holds the element muted, the wish is only stored; unmuting now could get playback
// stopped.
EM_JS(void, cueplay_video_audio, (int id, double volume, int muted), {
    const v = Module.cueplayPictureSources.get(id);
    v.volume = Math.min(1, Math.max(0, volume));
    v.cueplay.wantMuted = !!muted;
    if (!v.cueplay.mutedByBrowser) v.muted = !!muted;
});

EM_JS(void, cueplay_video_loop, (int id, int loop), { Module.cueplayPictureSources.get(id).loop = !!loop; });

// A new source resets the element's rate to its default rate, so both are set.
EM_JS(void, cueplay_video_rate, (int id, double rate), {
    const v = Module.cueplayPictureSources.get(id);
    v.defaultPlaybackRate = rate;
    v.playbackRate = rate;
});

// Pausing alone would keep the media loaded; load() without a src makes the element let go of it.
// The element stays in the map, ready for the next open.
EM_JS(void, cueplay_video_close, (int id), {
    const v = Module.cueplayPictureSources.get(id);
    v.pause();
    v.removeAttribute("src");
    v.load();
    v.cueplay.events = [];
});

// Accepts an unknown id, unlike the other calls, which expect an element to be there. Afterwards
// the id is no longer valid.
EM_JS(void, cueplay_video_destroy, (int id), {
    const v = Module.cueplayPictureSources.get(id);
    if (!v) return;
    v.pause();
    v.removeAttribute("src");
    v.load();
    Module.cueplayPictureSources.delete(id);
});

// [time s, duration s, paused, ended, seeking, width, height, frames presented]
EM_JS(void, cueplay_video_state, (int id, double* out), {
    const v = Module.cueplayPictureSources.get(id);
    const o = out >> 3;
    HEAPF64[o + 0] = v.currentTime || 0;
    HEAPF64[o + 1] = isFinite(v.duration) ? v.duration : 0;
    HEAPF64[o + 2] = v.paused ? 1 : 0;
    HEAPF64[o + 3] = v.ended ? 1 : 0;
    HEAPF64[o + 4] = v.seeking ? 1 : 0;
    HEAPF64[o + 5] = v.videoWidth || 0;
    HEAPF64[o + 6] = v.videoHeight || 0;
    HEAPF64[o + 7] = v.cueplay.frames;
});

// Moves up to capacity events into out as pairs, so out needs room for twice that many ints. The
// rest stay queued in order: with 40 waiting and a capacity of 32, 8 are left for the next call.
EM_JS(int, cueplay_video_events, (int id, int* out, int capacity), {
    const v = Module.cueplayPictureSources.get(id);
    const n = Math.min(capacity, v.cueplay.events.length);
    for (let i = 0; i < n; i++) {
        // HEAP32 is indexed in 4-byte units, hence the shift. With out at address 1000, event 1
        // goes to indexes 252 and 253.
        HEAP32[(out >> 2) + i * 2] = v.cueplay.events[i][0];
        HEAP32[(out >> 2) + i * 2 + 1] = v.cueplay.events[i][1];
    }
    v.cueplay.events.splice(0, n);
    return n;
});
// clang-format on

namespace cueplay::media {
namespace {

// The field order must match the slots written by cueplay_video_state, because Read fills the
// struct by position.
struct State {
    double time = 0;
    double duration = 0;
    bool paused = true;
    bool ended = false;
    bool seeking = false;
    int width = 0;
    int height = 0;
    double frames = 0;
};

// Takes all values in one crossing into JavaScript, so they belong to the same moment. The buffer
// must be made of doubles: the other side finds it by dividing the address by 8, which relies on
// that alignment.
State Read(int element) {
    double s[8] = {};
    cueplay_video_state(element, s);
    return {s[0], s[1], s[2] != 0, s[3] != 0, s[4] != 0, static_cast<int>(s[5]), static_cast<int>(s[6]),
            s[7]};
}

// Only a decode error counts as a playback failure. Everything else is a load failure, including
// the 0 sent when the element gives no error object.
MediaErrorCode ErrorCode(int mediaError) {
    switch (mediaError) {
        case 3:
            return MediaErrorCode::PlaybackFailed;
        case 2:
        case 4:
        default:
            return MediaErrorCode::LoadFailed;
    }
}

}  // namespace

// The element is released in OnDestroyed, not here.
HtmlMediaPlayer::~HtmlMediaPlayer() = default;

void HtmlMediaPlayer::OnCreated() {
    // Ids start at 1, which leaves 0 to mean no element. The Apply calls below need the id and
    // would do nothing before this line.
    _element = cueplay_video_create();
    ApplyAudio();
    ApplyLooping();
    ApplyRate();
    _stageId = GetWorld().AddStage(engine::FrameStage::Poll, [this] { Poll(); });
}

void HtmlMediaPlayer::OnDestroyed() {
    // The stage callback uses this player, so it is removed before the element it reads.
    if (_stageId)
        GetWorld().RemoveStage(_stageId);
    _stageId = 0;
    if (_element)
        cueplay_video_destroy(_element);
    _element = 0;
}

void HtmlMediaPlayer::DoOpen(const std::string& location, bool autoPlay) {
    if (!_element)
        return;
    if (_hasVideo)
        _pending.push_back({MediaEventKind::Closing, MediaErrorCode::None});
    bool addressed = location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0 ||
                     location.rfind("blob:", 0) == 0 || location.rfind("/", 0) == 0 ||
                     location.find("://") == std::string::npos;
    _hasVideo = true;
    _started = false;
    _firstFrame = false;
    _framesSeen = 0;
    if (!addressed) {
        // Only the page's own addresses and http(s) reach a browser's video element.
        _hasVideo = false;
        // Queued like the other events, so the caller of open is not re-entered; after a replaced
        // video, listeners hear Closing and then this error.
        _pending.push_back({MediaEventKind::Error, MediaErrorCode::InvalidLocation});
        return;
    }
    cueplay_video_open(_element, location.c_str(), autoPlay ? 1 : 0);
}

void HtmlMediaPlayer::CloseVideo() {
    if (!_element || !_hasVideo)
        return;
    _hasVideo = false;
    _started = false;
    cueplay_video_close(_element);
    // Leaves the texture without a size, so a surface no longer reports a picture.
    _frame->Resize(0, 0);
    _pending.push_back({MediaEventKind::Closing, MediaErrorCode::None});
}

void HtmlMediaPlayer::Play() {
    if (!_element || !_hasVideo)
        return;
    // Rewinds only a video that ran to its end; a paused one carries on from where it stands.
    State s = Read(_element);
    if (s.ended && !IsLooping())
        cueplay_video_seek(_element, 0);
    cueplay_video_play(_element);
}

void HtmlMediaPlayer::Pause() {
    if (_element && _hasVideo)
        cueplay_video_pause(_element);
}

void HtmlMediaPlayer::Seek(double ms) {
    if (_element && _hasVideo)
        cueplay_video_seek(_element, ms / 1000.0);
}

double HtmlMediaPlayer::CurrentTimeMs() const {
    return _element && _hasVideo ? Read(_element).time * 1000.0 : 0.0;
}

double HtmlMediaPlayer::DurationMs() const {
    return _element && _hasVideo ? Read(_element).duration * 1000.0 : 0.0;
}

bool HtmlMediaPlayer::IsPlaying() const {
    if (!_element || !_hasVideo)
        return false;
    State s = Read(_element);
    return !s.paused && !s.ended;
}

bool HtmlMediaPlayer::IsSeeking() const {
    return _element && _hasVideo && Read(_element).seeking;
}

bool HtmlMediaPlayer::IsFinished() const {
    return _element && _hasVideo && Read(_element).ended && !IsLooping();
}

void HtmlMediaPlayer::ApplyAudio() {
    if (!_element)
        return;
    // The world is checked first, and without one the player is muted and the backend is not
    // asked. The backend's setting is read again at each call, so a change there is heard only
    // after the next volume or mute update.
    bool audible = engine::World::Current() && MediaBackend::Current().AudioOutput;
    cueplay_video_audio(_element, Volume(), IsMuted() || !audible ? 1 : 0);
}

void HtmlMediaPlayer::ApplyLooping() {
    if (_element)
        cueplay_video_loop(_element, IsLooping() ? 1 : 0);
}

void HtmlMediaPlayer::ApplyRate() {
    if (_element)
        cueplay_video_rate(_element, PlaybackRate());
}

void HtmlMediaPlayer::Poll() {
    if (!_element)
        return;
    // Moved out before raising, since a listener may open or close a video and so add to _pending.
    // Those events go out at the next Poll.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& [kind, code] : pending)
        Raise(kind, code);
    // Comes after the queued events on purpose: Closing and a refused location are raised when no
    // video is open.
    if (!_hasVideo)
        return;
    // A new picture presented: the texture takes the element's size and is copied again.
    State s = Read(_element);
    // The size is 0 until the metadata is in. A new size, say from 1280 × 720 to 640 × 360,
    // attaches the element again; at an unchanged size, a different frame count only marks the
    // texture as changed.
    if (s.width > 0 && s.height > 0) {
        if (_frame->ExternalSource() != _element || _frame->Width() != s.width ||
            _frame->Height() != s.height)
            _frame->SetExternalSource(_element, s.width, s.height);
        else if (s.frames != _framesSeen)
            _frame->MarkChanged();
        _framesSeen = s.frames;
    }
    // Room for 32 kind and code pairs; anything beyond that waits in the element's queue for the
    // next Poll.
    int events[32 * 2];
    int n = cueplay_video_events(_element, events, 32);
    // _hasVideo is tested on each round, so the rest of the batch is dropped when a listener
    // closes the video.
    for (int i = 0; i < n && _hasVideo; ++i) {
        switch (events[i * 2]) {
            case 1:
                Raise(MediaEventKind::MetaDataReady);
                break;
            case 2:
                if (!_firstFrame) {
                    _firstFrame = true;
                    // Set before the event, so that listeners find the texture at the video's
                    // size.
                    if (s.width > 0)
                        _frame->SetExternalSource(_element, s.width, s.height);
                    Raise(MediaEventKind::FirstFrameReady);
                }
                break;
            case 3:
                // The element sends playing again after each pause or stall, so _started limits
                // the event to once per open.
                if (!_started) {
                    _started = true;
                    Raise(MediaEventKind::Started);
                }
                break;
            case 4:
                Raise(MediaEventKind::FinishedSeeking);
                break;
            case 5:
                if (!IsLooping())
                    Raise(MediaEventKind::FinishedPlaying);
                break;
            case 6: {
                MediaErrorCode code = ErrorCode(events[i * 2 + 1]);
                engine::Log::Warning("Media player: cannot play " + VideoPath() + ": " + ToString(code));
                // Cleared before raising, so that listeners see the player without a video.
                _hasVideo = false;
                Raise(MediaEventKind::Error, code);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace cueplay::media
