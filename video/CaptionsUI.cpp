/*
 * Each frame compares the controller's video address with the one handled last; a change empties
 * the track and starts a routine that fetches or reads the caption file and parses it into a new
 * track. The text for the video's current time is then taken from that track and written to the
 * label and panel. The address kept in _loadedFor ties a web answer to the video it was requested
 * for. The learner's choice only blanks the shown text: loading and lookup go on while captions
 * are off, so turning them on needs no fetch.
 */
#include "video/CaptionsUI.h"

#include "core/SimpleWebRequest.h"
#include "platform/codec/PercentEncoding.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TextFile.h"

namespace cueplay::video {

namespace {

bool IsWebAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

std::string FileNameOf(const std::string& address) {
    size_t slash = address.find_last_of('/');
    return slash == std::string::npos ? address : address.substr(slash + 1);
}

}  // namespace

void CaptionsUI::SetElements(const Elements& e) {
    _videoController = e.videoController;
    _panel = e.panel;
    _label = e.label;
    _toggle = e.toggle;
    if (_toggle) {
        engine::Handle<CaptionsUI> self(this);
        // The callback is kept by the toggle, so it holds a handle tested at each call, not a bare
        // pointer to this component.
        _toggle->OnValueChanged.Subscribe([self](bool on) {
            if (self)
                self->SetShown(on);
        });
    }
}

bool CaptionsUI::Remembered() {
    return storage::PreferenceStore::Instance().GetInt(PREFERENCE_KEY, 0) != 0;
}

void CaptionsUI::SetShown(bool shown) {
    // Only a change is written and logged, but the event below is raised either way, which is how
    // the first frame announces a choice that is already stored.
    if (shown != Remembered()) {
        storage::PreferenceStore::Instance().SetInt(PREFERENCE_KEY, shown ? 1 : 0);
        engine::Log::Info(shown ? "Captions on" : "Captions off");
    }
    _shown = shown;
    // Set without notifying, because a notification would run the toggle's callback and enter
    // SetShown again.
    if (_toggle && _toggle->IsOn() != shown)
        _toggle->SetIsOnWithoutNotify(shown);
    OnShownChanged.Invoke(shown);
}

std::string CaptionsUI::CaptionAddress(const std::string& videoURL) {
    static const std::string VIDEO = ".mp4";
    std::string address = videoURL.substr(0, videoURL.find_first_of("?#"));
    // The length test comes first so that the subtraction cannot wrap below zero; it also rejects
    // a bare ".mp4". The ending is compared case-sensitively, so "a.MP4" gives no caption address.
    if (address.size() <= VIDEO.size() ||
        address.compare(address.size() - VIDEO.size(), VIDEO.size(), VIDEO) != 0)
        return {};
    return address.substr(0, address.size() - VIDEO.size()) + ".vtt";
}

std::string CaptionsUI::ShownText() const {
    return _shown ? _text : std::string();
}

void CaptionsUI::OnFirstFrame() {
    SetShown(Remembered());
}

void CaptionsUI::OnFrame() {
    StreamVideoController* video = _videoController.Get();
    const std::string url = video ? video->VideoURL() : std::string();
    if (url != _loadedFor) {
        // Recorded before the routine starts, since Load checks it after its wait. It also limits
        // each address to one attempt: a failed load is not repeated on the next frame.
        _loadedFor = url;
        _track = {};
        if (std::string address = CaptionAddress(url); !address.empty())
            StartRoutine(Load(address, url));
    }
    _text = video && !_track.Empty() ? _track.TextAt(video->Time()) : std::string();
    const std::string shown = ShownText();
    if (_label && _label->GetText() != shown)
        _label->SetText(shown);
    if (_panel && _panel->IsActiveSelf() != !shown.empty())
        _panel->SetActive(!shown.empty());
}

// Both strings are taken by value because the routine goes on after the caller's locals are gone;
// references would dangle after the wait.
engine::Routine CaptionsUI::Load(std::string address, std::string videoURL) {
    if (IsWebAddress(address)) {
        core::SimpleWebRequest request = core::SimpleWebRequest::Get(address);
        co_await request.SendWebRequest();
        // Another video may have been opened during the wait. Its address is then in _loadedFor,
        // and the late answer is dropped so it cannot replace that video's track.
        if (_loadedFor != videoURL)
            co_return;
        if (request.IsNetworkError()) {
            engine::Log::Warning("Captions " + FileNameOf(address) +
                                 " could not be fetched: " + request.Error());
        } else if (request.Status() == 404 || request.Status() == 410) {
            engine::Log::Info("No captions for " + FileNameOf(videoURL));
        } else if (request.Status() != 200) {
            engine::Log::Warning("Captions " + FileNameOf(address) + " could not be fetched: HTTP " +
                                 std::to_string(request.Status()));
        } else {
            Take(address, request.Response());
        }
        co_return;
    }
    // Beside a video on disk, as the player opens it: a file URL or an absolute path, nothing else.
    std::string path = address.rfind("file://", 0) == 0 ? codec::PercentEncoding::Decode(address.substr(7))
                       : address.rfind('/', 0) == 0     ? address
                                                        : std::string();
    if (path.empty())
        co_return;
    storage::ReadResult read = storage::TextFile::ReadText(path);
    if (read.Status == storage::ReadResult::Outcome::NotFound)
        engine::Log::Info("No captions for " + FileNameOf(videoURL));
    else if (!read.Ok())
        engine::Log::Warning("Captions " + FileNameOf(address) + " could not be read: " + read.Error);
    else
        Take(address, read.Text);
    co_return;
}

void CaptionsUI::Take(const std::string& address, const std::string& text) {
    XMLSchema::CaptionTrack track;
    std::string error;
    // Parsed into a local track, so a failed parse leaves _track as OnFrame emptied it.
    if (!XMLSchema::CaptionTrack::Parse(text, track, error)) {
        engine::Log::Warning("Captions " + FileNameOf(address) + " are not shown: " + error);
        return;
    }
    engine::Log::Info("Captions " + FileNameOf(address) + ": " + std::to_string(track.Cues().size()) +
                      " cues");
    _track = std::move(track);
}

}  // namespace cueplay::video
