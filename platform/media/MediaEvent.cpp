/*
 * Maps event kinds and error codes to fixed names spelled like their enumerators, returned as
 * string literals that the caller must not free.
 */
#include "platform/media/MediaEvent.h"

namespace cueplay::media {

const char* ToString(MediaEventKind kind) {
    switch (kind) {
        case MediaEventKind::MetaDataReady:
            return "MetaDataReady";
        case MediaEventKind::Started:
            return "Started";
        case MediaEventKind::FirstFrameReady:
            return "FirstFrameReady";
        case MediaEventKind::FinishedSeeking:
            return "FinishedSeeking";
        case MediaEventKind::FinishedPlaying:
            return "FinishedPlaying";
        case MediaEventKind::Closing:
            return "Closing";
        case MediaEventKind::Error:
            return "Error";
    }
    // Reached only by a value outside the enumerators, such as 7 cast to the type. With no default
    // case in the switch, compilers that check enum switches can warn when a new kind lacks a
    // name.
    return "Unknown";
}

const char* ToString(MediaErrorCode code) {
    switch (code) {
        case MediaErrorCode::None:
            return "None";
        case MediaErrorCode::FileNotFound:
            return "FileNotFound";
        case MediaErrorCode::InvalidLocation:
            return "InvalidLocation";
        case MediaErrorCode::LoadFailed:
            return "LoadFailed";
        case MediaErrorCode::UnknownFormat:
            return "UnknownFormat";
        case MediaErrorCode::NoVideo:
            return "NoVideo";
        case MediaErrorCode::PlaybackFailed:
            return "PlaybackFailed";
    }
    return "Unknown";
}

}  // namespace cueplay::media
