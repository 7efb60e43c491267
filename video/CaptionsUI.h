#pragma once

#include <memory>
#include <string>

#include "content/schema/CaptionTrack.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "video/StreamVideoController.h"

namespace cueplay::video {

// Captions over the picture: the WebVTT file beside each video the controller opens (NAME.vtt for
// NAME.mp4, on the content host or in the same folder) is fetched with it, and every frame the
// cues at the video's own time are shown, so they follow seeks, loops and the pauses at cue points
// without being told. A video without a caption file has none, quietly; a broken file is logged
// and shows none. Whether captions show is the learner's choice, remembered in the preferences.
class CaptionsUI : public engine::Component {
  public:
    static constexpr const char* PREFERENCE_KEY = "captions";

    struct Elements {
        StreamVideoController* videoController = nullptr;
        // The backing behind the text, shown only while a caption is.
        engine::Object* panel = nullptr;
        ui::Text* label = nullptr;
        // The controls' captions toggle, if any.
        ui::Toggle* toggle = nullptr;
    };
    void SetElements(const Elements& elements);
    // Raised with the new choice whenever captions are turned on or off (and once on the first
    // frame), so every control that shows the choice can follow it.
    engine::Event<bool> OnShownChanged;

    // The remembered choice (off until the learner turns them on).
    static bool Remembered();
    void SetShown(bool shown);
    bool Shown() const { return _shown; }
    // The caption file of a video address: its ".mp4" ending changed to ".vtt" (none for others).
    static std::string CaptionAddress(const std::string& videoURL);
    // The loaded track (empty while loading, without a file, or for a broken one).
    const XMLSchema::CaptionTrack& Track() const { return _track; }
    // The text shown now (empty when hidden).
    std::string ShownText() const;

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    engine::Routine Load(std::string address, std::string videoURL);
    void Take(const std::string& address, const std::string& text);

    engine::Handle<StreamVideoController> _videoController;
    engine::Handle<engine::Object> _panel;
    engine::Handle<ui::Text> _label;
    engine::Handle<ui::Toggle> _toggle;
    std::string _loadedFor;
    XMLSchema::CaptionTrack _track;
    bool _shown = false;
    std::string _text;
};

}  // namespace cueplay::video
