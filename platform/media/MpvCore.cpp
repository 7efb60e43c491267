#include "platform/media/MpvCore.h"

#include <mpv/client.h>
#include <mpv/render.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/engine/Log.h"

namespace cueplay::media {
namespace {

// Observed properties, told apart by their reply ids.
enum PropertyId : uint64_t {
    PROP_TIME = 1,
    PROP_DURATION,
    PROP_EOF,
    PROP_FPS,
};
constexpr uint64_t SEEK_REPLY = 100;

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
        path = std::string(location.substr(7));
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

}  // namespace

struct MpvCore::Impl {
    mpv_handle* mpv = nullptr;
    mpv_render_context* render = nullptr;
    std::string lastError;  // the last error line mpv logged, attached to the failure it explains

    ~Impl() {
        if (render)
            mpv_render_context_free(render);
        if (mpv)
            mpv_terminate_destroy(mpv);
    }
};

MpvCore::MpvCore(bool audioOutput, std::shared_ptr<render::Texture> frame)
    : _impl(std::make_unique<Impl>()), _frame(std::move(frame)) {
    mpv_handle* mpv = mpv_create();
    if (!mpv) {
        _initError = "libmpv could not create a player";
        return;
    }
    _impl->mpv = mpv;
    const std::pair<const char*, const char*> options[] = {
        {"config", "no"},
        {"terminal", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"sub-auto", "no"},
        {"audio-display", "no"},
        {"vo", "libmpv"},
        {"ao", audioOutput ? "pulse,alsa,null" : "null"},
        {"hwdec", "no"},
        // Exact seeks: a cue point lands on its frame, not on the keyframe before it.
        {"hr-seek", "yes"},
        // Hold the last frame at the end instead of unloading, so "finished" is a state.
        {"keep-open", "yes"},
        {"idle", "yes"},
        // A server that accepts and then says nothing must end in an error, not a wait forever.
        {"network-timeout", "20"},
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

    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (int rc = mpv_render_context_create(&_impl->render, mpv, params); rc < 0) {
        _impl->render = nullptr;
        _initError = std::string("libmpv software rendering unavailable: ") + mpv_error_string(rc);
    }
}

MpvCore::~MpvCore() = default;

bool MpvCore::IsReady() const {
    return _initError.empty();
}

void MpvCore::ResetState() {
    _active = false;
    _loaded = false;
    _videoConfigured = false;
    _firstFrameSent = false;
    _seeking = false;
    _deferredSeek = false;
    _atEnd = false;
    _pendingSeekReplies = 0;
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
    mpv_set_property_string(_impl->mpv, "pause", paused ? "yes" : "no");
    const char* cmd[] = {"loadfile", target.c_str(), "replace", nullptr};
    if (mpv_command(_impl->mpv, cmd) < 0) {
        _queued.push_back({Note::Failed, MediaErrorCode::LoadFailed, "libmpv refused to load " + target});
        return;
    }
    _expectedEntry = ++_loadCount;
}

void MpvCore::Stop() {
    ResetState();
    // Forget the entry so late events of the stopped video are ignored.
    _expectedEntry = 0;
    if (IsReady()) {
        const char* cmd[] = {"stop", nullptr};
        mpv_command(_impl->mpv, cmd);
    }
}

void MpvCore::SetPaused(bool paused) {
    _paused = paused;
    if (IsReady())
        mpv_set_property_string(_impl->mpv, "pause", paused ? "yes" : "no");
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
    if (mpv_command_async(_impl->mpv, SEEK_REPLY, cmd) < 0) {
        _seeking = false;
        _queued.push_back({Note::SeekDone});
        return;
    }
    ++_pendingSeekReplies;
}

void MpvCore::SetLooping(bool looping) {
    _looping = looping;
    if (IsReady())
        mpv_set_property_string(_impl->mpv, "loop-file", looping ? "inf" : "no");
}

void MpvCore::SetVolume(double percent) {
    if (IsReady())
        mpv_set_property(_impl->mpv, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvCore::SetMuted(bool muted) {
    if (IsReady())
        mpv_set_property_string(_impl->mpv, "mute", muted ? "yes" : "no");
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
    if (_impl->render && (mpv_render_context_update(_impl->render) & MPV_RENDER_UPDATE_FRAME))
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
            if (!_active)
                break;
            _loaded = true;
            mpv_get_property(_impl->mpv, "duration", MPV_FORMAT_DOUBLE, &_duration);
            mpv_get_property(_impl->mpv, "container-fps", MPV_FORMAT_DOUBLE, &_fps);
            {
                char* vid = mpv_get_property_string(_impl->mpv, "vid");
                bool noVideo = !vid || std::strcmp(vid, "no") == 0;
                mpv_free(vid);
                if (noVideo) {
                    out.push_back({Note::Failed, MediaErrorCode::NoVideo, "the file has no video track"});
                    Stop();
                    break;
                }
            }
            out.push_back({Note::Loaded});
            if (_deferredSeek) {
                _deferredSeek = false;
                IssueSeek();
            }
            break;
        case MPV_EVENT_VIDEO_RECONFIG:
            if (_loaded)
                _videoConfigured = true;
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            if (!_loaded)
                break;
            if (_seeking && !_deferredSeek && _pendingSeekReplies == 0) {
                _seeking = false;
                mpv_get_property(_impl->mpv, "time-pos", MPV_FORMAT_DOUBLE, &_time);
                out.push_back({Note::SeekDone});
            }
            out.push_back({Note::Restarted});
            break;
        case MPV_EVENT_COMMAND_REPLY:
            if (event->reply_userdata == SEEK_REPLY && _pendingSeekReplies > 0) {
                --_pendingSeekReplies;
                // A seek mpv rejected will never restart playback; do not leave the caller waiting.
                if (event->error < 0 && _pendingSeekReplies == 0 && _seeking) {
                    _seeking = false;
                    out.push_back({Note::SeekDone});
                }
            }
            break;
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
        case MPV_EVENT_PROPERTY_CHANGE: {
            auto* prop = static_cast<const mpv_event_property*>(event->data);
            if (!_active || !prop->data)
                break;
            if (event->reply_userdata == PROP_TIME && prop->format == MPV_FORMAT_DOUBLE) {
                _time = *static_cast<double*>(prop->data);
            } else if (event->reply_userdata == PROP_DURATION && prop->format == MPV_FORMAT_DOUBLE) {
                _duration = *static_cast<double*>(prop->data);
            } else if (event->reply_userdata == PROP_FPS && prop->format == MPV_FORMAT_DOUBLE) {
                _fps = *static_cast<double*>(prop->data);
            } else if (event->reply_userdata == PROP_EOF && prop->format == MPV_FORMAT_FLAG) {
                bool atEnd = *static_cast<int*>(prop->data) != 0;
                if (atEnd && !_atEnd && _loaded && !_seeking) {
                    _atEnd = true;
                    if (_duration > 0)
                        _time = _duration;
                    out.push_back({Note::EndReached});
                } else if (!atEnd) {
                    _atEnd = false;
                }
            }
            break;
        }
        default:
            break;
    }
}

void MpvCore::Render(std::vector<Notice>& out) {
    if (!_videoConfigured) {
        // Nothing of ours to show yet; mpv still expects its frame to be consumed.
        int size[2] = {1, 1};
        uint32_t scratch[16] = {};
        size_t stride = 64;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_SW_SIZE, size},      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
            {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, scratch},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(_impl->render, params);
        return;
    }
    int64_t w = 0, h = 0;
    mpv_get_property(_impl->mpv, "dwidth", MPV_FORMAT_INT64, &w);
    mpv_get_property(_impl->mpv, "dheight", MPV_FORMAT_INT64, &h);
    if (w <= 0 || h <= 0)
        return;
    if (_frame->Width() != w || _frame->Height() != h)
        _frame->Resize(static_cast<int>(w), static_cast<int>(h));
    int size[2] = {static_cast<int>(w), static_cast<int>(h)};
    size_t stride = static_cast<size_t>(w) * 4;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},      {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char*>("rgb0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, _frame->MutableData()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(_impl->render, params) < 0)
        return;
    uint8_t* pixels = _frame->MutableData();
    const size_t bytes = _frame->ByteSize();
    for (size_t i = 3; i < bytes; i += 4)
        pixels[i] = 255;
    _frame->MarkChanged();
    ++_renderedFrames;
    if (!_firstFrameSent) {
        _firstFrameSent = true;
        out.push_back({Note::FirstFrame});
    }
    out.push_back({Note::NewFrame});
}

}  // namespace cueplay::media
