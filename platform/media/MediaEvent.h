#pragma once

namespace cueplay::media {

// What a media player reports to its listeners. Controllers act on Started, FirstFrameReady,
// FinishedSeeking and Error; the others exist so that logs and tests can follow a load closely.
enum class MediaEventKind {
    MetaDataReady,    // the file is open: duration and size are known
    Started,          // playback began for the first time since the video was opened
    FirstFrameReady,  // the first picture of the video has been decoded into the frame texture
    FinishedSeeking,  // the last requested seek has landed and its frame is shown
    FinishedPlaying,  // the end was reached (never while looping)
    Closing,          // the video was closed by Close() or replaced by another Open()
    Error,            // the video cannot be played; the code says why
};

// Why a video failed; carried by the Error event.
enum class MediaErrorCode {
    None = 0,
    FileNotFound = 1,     // an absolute path that does not name a readable file
    InvalidLocation = 2,  // not an absolute path nor an http(s) or file URL
    LoadFailed = 3,       // the location could not be opened (refused, unreachable, HTTP error)
    UnknownFormat = 4,    // opened, but not something the decoders understand
    NoVideo = 5,          // a valid media file without a video track
    PlaybackFailed = 6,   // decoding or output failed after the video had started
};

const char* ToString(MediaEventKind kind);
const char* ToString(MediaErrorCode code);

}  // namespace cueplay::media
