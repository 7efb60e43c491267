#include "platform/media/MpvCore.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/codec/PercentEncoding.h"
#include "platform/engine/Log.h"
#include "platform/media/MediaBackend.h"

namespace cueplay::media {
namespace {

// Observed properties, told apart by their reply ids.
enum PropertyId : uint64_t {
    PROP_TIME = 1,
    PROP_DURATION,
    PROP_EOF,
    PROP_FPS,
    PROP_WIDTH,
    PROP_HEIGHT,
    PROP_IDLE,
    PROP_BUFFERING,
};

// Replies to asynchronous requests carry their kind in the top bits and, below, the load (or seek)
// they belong to, so that a reply arriving after a newer request is recognised as stale.
enum ReplyKind : uint64_t {
    REPLY_SET = 1,
    REPLY_LOAD,
    REPLY_SEEK,
    REPLY_SEEK_TIME,
    REPLY_SEEK_EOF,
    REPLY_DURATION,
    REPLY_FPS,
    REPLY_VID,
    REPLY_WIDTH,
    REPLY_HEIGHT,
};
constexpr int REPLY_SHIFT = 48;
// The alpha byte of an RGBA pixel read as one native-endian word.
constexpr uint32_t OPAQUE_ALPHA = std::endian::native == std::endian::little ? 0xFF000000u : 0x000000FFu;
constexpr uint64_t Tag(ReplyKind kind, int64_t serial) {
    return (static_cast<uint64_t>(kind) << REPLY_SHIFT) | static_cast<uint64_t>(serial);
}
constexpr ReplyKind KindOf(uint64_t tag) {
    return static_cast<ReplyKind>(tag >> REPLY_SHIFT);
}
constexpr int64_t SerialOf(uint64_t tag) {
    return static_cast<int64_t>(tag & ((uint64_t{1} << REPLY_SHIFT) - 1));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// mpv can open far more than files and web addresses (lavfi graphs, devices, archives, EDL
// scripts). Locations come from downloaded content, so only the kinds the player is meant to
// play get through.
MediaErrorCode CheckLocation(std::string_view location, std::string& message) {
    if (StartsWith(location, "http://") || StartsWith(location, "https://"))
        return MediaErrorCode::None;
    std::string path;
    if (StartsWith(location, "file://"))
        path = codec::PercentEncoding::Decode(location.substr(7));  // as mpv undoes them
    else if (StartsWith(location, "/"))
        path = std::string(location);
    else {
        message = "not an absolute path or an http(s) URL: " + std::string(location);
        return MediaErrorCode::InvalidLocation;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0) {
        message = "no readable file at " + path;
        return MediaErrorCode::FileNotFound;
    }
    return MediaErrorCode::None;
}

MediaErrorCode FromMpvError(int error) {
    switch (error) {
        case MPV_ERROR_UNKNOWN_FORMAT:
            return MediaErrorCode::UnknownFormat;
        case MPV_ERROR_NOTHING_TO_PLAY:
            return MediaErrorCode::NoVideo;
        case MPV_ERROR_LOADING_FAILED:
            return MediaErrorCode::LoadFailed;
        default:
            return MediaErrorCode::PlaybackFailed;
    }
}

// Software rendering of mpv's current frame into `pixels` (rgb0: red, green, blue, one unused byte).
// Never waits for the frame's display time: that would hold up the whole frame loop (and with it
// every tap and redraw) for as long as tens of milliseconds; Poll() renders a frame once it is due.
bool RenderInto(mpv_render_context* render, int width, int height, size_t stride, void* pixels) {
    int size[2] = {width, height};
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(render, params) >= 0;
}

// libmpv's decoder threads allocate frame buffers of a few hundred kilobytes to a few megabytes,
// and each new thread may take an allocator arena of its own. glibc keeps what is freed in the
// arena it came from, and raises its mmap threshold each time a large buffer is freed, so that such
// buffers stay in the arenas: the next player's threads, in other arenas, could not reuse them, and
// every video a learner opened stayed in the process (about 10 MB a video, 900 MB after a hundred
// activities). With one arena the next player reuses what the last one freed, and the pages a
// closed player leaves free go back to the system (see Impl). Fixing the mmap threshold instead
// kept the memory flat too, but mapped and unmapped every frame: twice the system time while
// videos play.
void ShareOneAllocatorArena() {
#if defined(__GLIBC__)
    static const bool shared = ::mallopt(M_ARENA_MAX, 1) == 1;
    (void)shared;
#endif
}

}  // namespace

std::unique_ptr<MpvCore> MpvCore::ForPlayer(const char* who, std::shared_ptr<render::Texture> frame) {
    auto core = std::make_unique<MpvCore>(MediaBackend::Current().AudioOutput, std::move(frame),
                                          MediaBackend::Current().NetworkTimeoutSeconds);
    if (!core->IsReady())
        engine::Log::Error(std::string(who) + ": " + core->InitError());
    return core;
}

struct MpvCore::Impl {
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::string lastError;  // the last error line mpv logged, attached to the failure it explains

    ~Impl() {
        if (render)
            mpv_render_context_free(render);
        if (mpv)
            mpv_terminate_destroy(mpv);
#if defined(__GLIBC__)
        // The closed player's frame buffers, now free in the middle of the arena, stay resident
        // until trimmed: without this the process kept its largest videos' worth (some 180 MB).
        ::malloc_trim(0);
#endif
    }
};

MpvCore::MpvCore(bool audioOutput, std::shared_ptr<render::Texture> frame, double networkTimeoutSeconds)
    : _impl(std::make_unique<Impl>()), _frame(std::move(frame)) {
    ShareOneAllocatorArena();
    mpv_handle* mpv = mpv_create();
    if (!mpv) {
        _initError = "libmpv could not create a player";
        return;
    }
    _impl->mpv = mpv;
    _networkTimeoutSeconds = networkTimeoutSeconds > 0 ? networkTimeoutSeconds : 20.0;
    const std::string networkTimeout = std::to_string(_networkTimeoutSeconds);
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"load-scripts", "no"},
        // The built-in Lua scripts (statistics page, console, automatic profiles) serve mpv's own
        // window; each would start a Lua interpreter in every player.
        {"load-stats-overlay", "no"},
        {"load-osd-console", "no"},
        {"load-auto-profiles", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"sub-auto", "no"},
        {"audio-display", "no"},
        {"vo", "libmpv"},
        {"ao", audioOutput ? "pulse,alsa,null" : "null"},
        {"hwdec", "no"},
        // A decoding thread per core (the default) holds a picture per thread: on a many-core
        // machine tens of megabytes for a 720p video that four threads decode several times faster
        // than it plays.
        {"vd-lavc-threads", "4"},
        // The frame is converted to RGB on the CPU every frame: swscale's fast path does that in
        // about a fifth of the time zimg takes, and it is what keeps a 720p video near the cost of
        // plain decoding.
        {"sws-allow-zimg", "no"},
        {"sws-fast", "yes"},
        // Exact seeks: a cue point lands on its frame, not on the keyframe before it.
        {"hr-seek", "yes"},
        // Hold the last frame at the end instead of unloading, so "finished" is a state. mpv would
        // also pause itself there, behind the back of our own pause flag: a video sent back from
        // its end (a loop that missed its cue under load) would then stand still while reported
        // playing, and its step would never end. Pausing is ours alone.
        {"keep-open", "yes"},
        {"keep-open-pause", "no"},
        {"idle", "yes"},
        // A server that accepts and then says nothing must end in an error, not a wait forever.
        {"network-timeout", networkTimeout.c_str()},
        {"pause", "yes"},
    };
    for (auto& [name, value] : options) {
        if (mpv_set_option_string(mpv, name, value) < 0) {
            _initError = std::string("libmpv refused option ") + name;
            return;
        }
    }
    if (int rc = mpv_initialize(mpv); rc < 0) {
        _initError = std::string("libmpv failed to start: ") + mpv_error_string(rc);
        return;
    }
    mpv_request_log_messages(mpv, "error");
    mpv_observe_property(mpv, PROP_TIME, "time-pos", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, PROP_DURATION, "duration", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, PROP_EOF, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, PROP_FPS, "container-fps", MPV_FORMAT_DOUBLE);
    mpv_observe_property(mpv, PROP_WIDTH, "dwidth", MPV_FORMAT_INT64);
    mpv_observe_property(mpv, PROP_HEIGHT, "dheight", MPV_FORMAT_INT64);
    mpv_observe_property(mpv, PROP_IDLE, "idle-active", MPV_FORMAT_FLAG);
    mpv_observe_property(mpv, PROP_BUFFERING, "paused-for-cache", MPV_FORMAT_FLAG);

    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (int rc = mpv_render_context_create(&_impl->render, mpv, params); rc < 0) {
        _impl->render = nullptr;
        _initError = std::string("libmpv software rendering unavailable: ") + mpv_error_string(rc);
    }
}

MpvCore::~MpvCore() {
    if (!_impl->mpv || !_impl->render)
        return;
    // Freeing the render context waits for mpv's video output to let go of it, and an output
    // holding a frame nobody renders gives up only after a timeout. Stop the video and keep
    // consuming frames until mpv is idle, so that the player goes away without that wait.
    if (!_idle) {
        const char* cmd[] = {"stop", nullptr};
        mpv_command_async(_impl->mpv, Tag(REPLY_SET, 0), cmd);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    std::vector<uint8_t> sink;
    while (!_idle && std::chrono::steady_clock::now() < deadline) {
        mpv_event* event = mpv_wait_event(_impl->mpv, 0.002);
        if (event->event_id == MPV_EVENT_IDLE)
            break;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE && event->reply_userdata == PROP_IDLE) {
            auto* prop = static_cast<const mpv_event_property*>(event->data);
            _idle = prop->data && prop->format == MPV_FORMAT_FLAG && *static_cast<int*>(prop->data) != 0;
        }
        // Into a buffer of the frame's own size: scaling a frame down to a scratch pixel would set
        // up a scaler just to throw its work away, and the frame itself may still be on screen.
        if (mpv_render_context_update(_impl->render) & MPV_RENDER_UPDATE_FRAME) {
            if (_frame->ByteSize() == 0) {
                RenderScratch();
                continue;
            }
            sink.resize(_frame->ByteSize());
            RenderInto(_impl->render, _frame->Width(), _frame->Height(),
                       static_cast<size_t>(_frame->Width()) * 4, sink.data());
        }
    }
}

bool MpvCore::IsReady() const {
    return _initError.empty();
}

// Everything below talks to mpv asynchronously. A synchronous call made from the thread that
// renders can wait for mpv's core while the core waits for that very thread to render, which
// stalls both until mpv's 200 ms timeout.
void MpvCore::SetProperty(const char* name, const char* value) {
    if (IsReady())
        mpv_set_property_async(_impl->mpv, Tag(REPLY_SET, 0), name, MPV_FORMAT_STRING, &value);
}

void MpvCore::ResetState() {
    _active = false;
    _buffering = false;
    _stallReported = false;
    _fileLoaded = false;
    _loaded = false;
    _restartBeforeLoaded = false;
    _videoConfigured = false;
    _firstFrameSent = false;
    _seeking = false;
    _deferredSeek = false;
    _atEnd = false;
    _pendingSeekReplies = 0;
    _metaReplies = 0;
    _hasVideoTrack = true;
    _containerWidth = 0;
    _containerHeight = 0;
    _displaySizeKnown = false;
    _seekTarget = 0;
    _time = 0;
    _duration = 0;
    _fps = 0;
}

void MpvCore::Load(std::string_view location, bool paused) {
    ResetState();
    _paused = paused;
    _impl->lastError.clear();
    std::string message;
    MediaErrorCode refusal = CheckLocation(location, message);
    if (refusal == MediaErrorCode::None && !IsReady()) {
        refusal = MediaErrorCode::PlaybackFailed;
        message = _initError;
    }
    if (refusal != MediaErrorCode::None) {
        Stop();
        _queued.push_back({Note::Failed, refusal, message});
        return;
    }
    std::string target(location);
    SetProperty("pause", paused ? "yes" : "no");
    _expectedEntry = ++_loadCount;
    const char* cmd[] = {"loadfile", target.c_str(), "replace", nullptr};
    if (mpv_command_async(_impl->mpv, Tag(REPLY_LOAD, _loadCount), cmd) < 0) {
        _expectedEntry = 0;
        _queued.push_back({Note::Failed, MediaErrorCode::LoadFailed, "libmpv refused to load " + target});
    }
}

void MpvCore::Stop() {
    ResetState();
    // Forget the entry so late events of the stopped video are ignored.
    _expectedEntry = 0;
    if (IsReady()) {
        const char* cmd[] = {"stop", nullptr};
        mpv_command_async(_impl->mpv, Tag(REPLY_SET, 0), cmd);
    }
}

void MpvCore::SetPaused(bool paused) {
    _paused = paused;
    SetProperty("pause", paused ? "yes" : "no");
}

void MpvCore::Seek(double seconds) {
    if (!IsReady() || _expectedEntry == 0)
        return;
    _seeking = true;
    _seekTarget = std::max(0.0, seconds);
    _atEnd = false;
    // A seek asked for while the file is still opening is applied once it is open.
    if (!_loaded) {
        _deferredSeek = true;
        return;
    }
    IssueSeek();
}

void MpvCore::IssueSeek() {
    std::string value = std::to_string(_seekTarget);
    const char* cmd[] = {"seek", value.c_str(), "absolute+exact", nullptr};
    ++_seekCount;
    if (mpv_command_async(_impl->mpv, Tag(REPLY_SEEK, _loadCount), cmd) < 0) {
        _seeking = false;
        _queued.push_back({Note::SeekDone});
        return;
    }
    ++_pendingSeekReplies;
}

void MpvCore::SetLooping(bool looping) {
    _looping = looping;
    SetProperty("loop-file", looping ? "inf" : "no");
}

void MpvCore::SetVolume(double percent) {
    std::string value = std::to_string(percent);
    SetProperty("volume", value.c_str());
}

void MpvCore::SetMuted(bool muted) {
    SetProperty("mute", muted ? "yes" : "no");
}

void MpvCore::SetSpeed(double factor) {
    std::string value = std::to_string(factor);
    SetProperty("speed", value.c_str());
}

int64_t MpvCore::FrameIndex() const {
    if (_fps <= 0)
        return 0;
    return static_cast<int64_t>(std::floor(TimeSeconds() * _fps + 0.5));
}

std::vector<MpvCore::Notice> MpvCore::Poll() {
    std::vector<Notice> out = std::move(_queued);
    _queued.clear();
    if (!IsReady())
        return out;
    for (;;) {
        mpv_event* event = mpv_wait_event(_impl->mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        HandleEvent(event, out);
    }
    // A stream that stops delivering in the middle (a connection cut short again and again, a
    // server that stops sending) leaves mpv waiting on its cache, reconnecting for minutes; the
    // learner would face a frozen picture with no error and no retry.
    if (_buffering && _active && !_paused && !_stallReported &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _bufferingSince).count() >
            _networkTimeoutSeconds) {
        _stallReported = true;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", _networkTimeoutSeconds);
        out.push_back({Note::Failed, MediaErrorCode::PlaybackFailed,
                       std::string("the stream delivered nothing for ") + seconds + " s"});
    }
    if (_impl->render && (mpv_render_context_update(_impl->render) & MPV_RENDER_UPDATE_FRAME))
        _framePending = true;
    if (_framePending && FrameIsDue())
        Render(out);
    return out;
}

void MpvCore::HandleEvent(const void* raw, std::vector<Notice>& out) {
    auto* event = static_cast<const mpv_event*>(raw);
    switch (event->event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            auto* msg = static_cast<const mpv_event_log_message*>(event->data);
            std::string text = msg->text ? msg->text : "";
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            _impl->lastError = std::string(msg->prefix) + ": " + text;
            break;
        }
        case MPV_EVENT_START_FILE: {
            auto* start = static_cast<const mpv_event_start_file*>(event->data);
            if (start->playlist_entry_id == _expectedEntry)
                _active = true;
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            if (!_active || _fileLoaded)
                break;
            _fileLoaded = true;
            _metaReplies = 5;
            mpv_get_property_async(_impl->mpv, Tag(REPLY_DURATION, _loadCount), "duration",
                                   MPV_FORMAT_DOUBLE);
            mpv_get_property_async(_impl->mpv, Tag(REPLY_FPS, _loadCount), "container-fps",
                                   MPV_FORMAT_DOUBLE);
            mpv_get_property_async(_impl->mpv, Tag(REPLY_VID, _loadCount), "vid", MPV_FORMAT_STRING);
            // The container's idea of the size: the display size is reported only after the first
            // frame is shown, and mpv waits for that frame to be rendered.
            mpv_get_property_async(_impl->mpv, Tag(REPLY_WIDTH, _loadCount), "width", MPV_FORMAT_INT64);
            mpv_get_property_async(_impl->mpv, Tag(REPLY_HEIGHT, _loadCount), "height", MPV_FORMAT_INT64);
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY:
            HandlePropertyReply(event, out);
            break;
        case MPV_EVENT_VIDEO_RECONFIG:
            if (_fileLoaded)
                _videoConfigured = true;
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (!_fileLoaded)
                break;
            if (!_loaded) {
                _restartBeforeLoaded = true;
                break;
            }
            if (_seeking && !_deferredSeek && _pendingSeekReplies == 0) {
                // Where the seek landed, read in order after the restart.
                mpv_get_property_async(_impl->mpv, Tag(REPLY_SEEK_TIME, _seekCount), "time-pos",
                                       MPV_FORMAT_DOUBLE);
                // And whether it landed at the end: mpv does not report an end again that it
                // reported while the seek ran, nor one it never left.
                mpv_get_property_async(_impl->mpv, Tag(REPLY_SEEK_EOF, _seekCount), "eof-reached",
                                       MPV_FORMAT_FLAG);
            }
            out.push_back({Note::Restarted});
            break;
        case MPV_EVENT_COMMAND_REPLY: {
            int64_t serial = SerialOf(event->reply_userdata);
            if (serial != _loadCount || _expectedEntry == 0)
                break;
            if (KindOf(event->reply_userdata) == REPLY_LOAD && event->error < 0) {
                ResetState();
                _expectedEntry = 0;
                out.push_back({Note::Failed, MediaErrorCode::LoadFailed, mpv_error_string(event->error)});
            } else if (KindOf(event->reply_userdata) == REPLY_SEEK && _pendingSeekReplies > 0) {
                --_pendingSeekReplies;
                // A seek mpv rejected will never restart playback; do not leave the caller waiting.
                if (event->error < 0 && _pendingSeekReplies == 0 && _seeking) {
                    _seeking = false;
                    out.push_back({Note::SeekDone});
                }
            }
            break;
        }
        case MPV_EVENT_END_FILE: {
            auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->playlist_entry_id != _expectedEntry || _expectedEntry == 0)
                break;
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                std::string message = mpv_error_string(end->error);
                if (!_impl->lastError.empty())
                    message += " (" + _impl->lastError + ")";
                MediaErrorCode code =
                    _firstFrameSent ? MediaErrorCode::PlaybackFailed : FromMpvError(end->error);
                ResetState();
                _expectedEntry = 0;
                out.push_back({Note::Failed, code, message});
            } else if (end->reason == MPV_END_FILE_REASON_EOF) {
                // keep-open holds the file at its end, so this only comes when mpv gave up early.
                _atEnd = true;
                out.push_back({Note::EndReached});
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE:
            HandlePropertyChange(event, out);
            break;
        default:
            break;
    }
}

void MpvCore::HandlePropertyReply(const void* raw, std::vector<Notice>& out) {
    auto* event = static_cast<const mpv_event*>(raw);
    auto* prop = static_cast<const mpv_event_property*>(event->data);
    ReplyKind kind = KindOf(event->reply_userdata);
    int64_t serial = SerialOf(event->reply_userdata);
    bool ok = event->error >= 0 && prop && prop->data;
    if (kind == REPLY_SEEK_TIME) {
        if (serial != _seekCount || !_seeking || _pendingSeekReplies != 0)
            return;
        if (ok && prop->format == MPV_FORMAT_DOUBLE)
            _time = *static_cast<double*>(prop->data);
        _seeking = false;
        out.push_back({Note::SeekDone});
        return;
    }
    if (kind == REPLY_SEEK_EOF) {
        if (serial == _seekCount && !_seeking && ok && prop->format == MPV_FORMAT_FLAG &&
            *static_cast<int*>(prop->data) != 0)
            NoteEnd(out);
        return;
    }
    if (serial != _loadCount || !_fileLoaded || _loaded || _metaReplies == 0)
        return;
    if (ok && kind == REPLY_DURATION && prop->format == MPV_FORMAT_DOUBLE)
        _duration = *static_cast<double*>(prop->data);
    else if (ok && kind == REPLY_FPS && prop->format == MPV_FORMAT_DOUBLE)
        _fps = *static_cast<double*>(prop->data);
    else if (ok && kind == REPLY_WIDTH && prop->format == MPV_FORMAT_INT64)
        _containerWidth = *static_cast<int64_t*>(prop->data);
    else if (ok && kind == REPLY_HEIGHT && prop->format == MPV_FORMAT_INT64)
        _containerHeight = *static_cast<int64_t*>(prop->data);
    else if (kind == REPLY_VID)
        _hasVideoTrack = ok && prop->format == MPV_FORMAT_STRING &&
                         std::strcmp(*static_cast<char**>(prop->data), "no") != 0;
    if (--_metaReplies > 0)
        return;
    if (!_hasVideoTrack) {
        Stop();
        out.push_back({Note::Failed, MediaErrorCode::NoVideo, "the file has no video track"});
        return;
    }
    _loaded = true;
    out.push_back({Note::Loaded});
    if (_deferredSeek) {
        _deferredSeek = false;
        IssueSeek();
    } else if (_restartBeforeLoaded) {
        out.push_back({Note::Restarted});
    }
    _restartBeforeLoaded = false;
}

void MpvCore::HandlePropertyChange(const void* raw, std::vector<Notice>& out) {
    auto* event = static_cast<const mpv_event*>(raw);
    auto* prop = static_cast<const mpv_event_property*>(event->data);
    if (event->reply_userdata == PROP_IDLE) {
        _idle = prop->data && prop->format == MPV_FORMAT_FLAG && *static_cast<int*>(prop->data) != 0;
        return;
    }
    if (event->reply_userdata == PROP_BUFFERING) {
        bool buffering = prop->data && prop->format == MPV_FORMAT_FLAG && *static_cast<int*>(prop->data) != 0;
        if (buffering && !_buffering)
            _bufferingSince = std::chrono::steady_clock::now();
        _buffering = buffering;
        return;
    }
    if (event->reply_userdata == PROP_WIDTH || event->reply_userdata == PROP_HEIGHT) {
        int64_t value =
            prop->data && prop->format == MPV_FORMAT_INT64 ? *static_cast<int64_t*>(prop->data) : 0;
        (event->reply_userdata == PROP_WIDTH ? _videoWidth : _videoHeight) = value;
        _displaySizeKnown = _fileLoaded;
        return;
    }
    if (!_active || !prop->data)
        return;
    if (event->reply_userdata == PROP_TIME && prop->format == MPV_FORMAT_DOUBLE) {
        _time = *static_cast<double*>(prop->data);
    } else if (event->reply_userdata == PROP_DURATION && prop->format == MPV_FORMAT_DOUBLE) {
        _duration = *static_cast<double*>(prop->data);
    } else if (event->reply_userdata == PROP_FPS && prop->format == MPV_FORMAT_DOUBLE) {
        _fps = *static_cast<double*>(prop->data);
    } else if (event->reply_userdata == PROP_EOF && prop->format == MPV_FORMAT_FLAG) {
        bool atEnd = *static_cast<int*>(prop->data) != 0;
        if (atEnd && !_seeking)
            NoteEnd(out);
        else if (!atEnd)
            _atEnd = false;
    }
}

void MpvCore::NoteEnd(std::vector<Notice>& out) {
    if (_atEnd || !_loaded)
        return;
    _atEnd = true;
    if (_duration > 0)
        _time = _duration;
    out.push_back({Note::EndReached});
}

bool MpvCore::FrameIsDue() const {
    mpv_render_frame_info info{};
    mpv_render_param query{MPV_RENDER_PARAM_NEXT_FRAME_INFO, &info};
    if (mpv_render_context_get_info(_impl->render, query) < 0 || info.target_time <= 0)
        return true;
    // Polled once a frame: a picture due before the middle of the next frame is shown in this one.
    return info.target_time - mpv_get_time_us(_impl->mpv) < 8000;
}

void MpvCore::RenderScratch() {
    uint32_t scratch[16] = {};
    RenderInto(_impl->render, 1, 1, 64, scratch);
}

void MpvCore::Render(std::vector<Notice>& out) {
    // mpv queues the first frame of a video right after announcing the new video output, and the
    // two may straddle a poll: a frame that comes after the file opened but before the
    // announcement is this video's, and waits for it.
    if (!_videoConfigured && _fileLoaded)
        return;
    int64_t width = _frame->Width();
    int64_t height = _frame->Height();
    if (_videoConfigured) {
        // The display size left from the previous video says nothing about this one; until mpv
        // reports this one's, the container's is the best there is.
        bool display = _displaySizeKnown && _videoWidth > 0 && _videoHeight > 0;
        width = display ? _videoWidth : _containerWidth;
        height = display ? _videoHeight : _containerHeight;
        if (width <= 0 || height <= 0)
            return;  // the size is on its way; the frame waits for it
    }
    _framePending = false;
    if (width <= 0 || height <= 0) {
        // Nothing to draw into yet; mpv still expects its frame to be consumed.
        RenderScratch();
        return;
    }
    if (_frame->Width() != width || _frame->Height() != height)
        _frame->Resize(static_cast<int>(width), static_cast<int>(height));
    _frame->SetOpaque(true);
    size_t stride = static_cast<size_t>(_frame->Width()) * 4;
    if (!RenderInto(_impl->render, _frame->Width(), _frame->Height(), stride, _frame->MutableData()))
        return;
    // rgb0 leaves the fourth byte undefined; the texture is RGBA, so make every pixel opaque. Done
    // a word at a time, which the compiler turns into wide stores.
    uint8_t* pixels = _frame->MutableData();
    const size_t count = _frame->ByteSize() / 4;
    for (size_t i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, pixels + i * 4, 4);
        word |= OPAQUE_ALPHA;
        std::memcpy(pixels + i * 4, &word, 4);
    }
    _frame->MarkChanged();
    if (!_videoConfigured)
        return;  // the last pictures of a video being replaced
    ++_renderedFrames;
    if (!_firstFrameSent) {
        _firstFrameSent = true;
        out.push_back({Note::FirstFrame});
    }
    out.push_back({Note::NewFrame});
}

}  // namespace cueplay::media
