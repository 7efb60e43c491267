#pragma once

#include <string>
#include <vector>

namespace cueplay::XMLSchema {

// The captions of one video, read from a WebVTT file: cues with their times in the video's own
// seconds and their text as plain lines (markup tags dropped, character references decoded).
// Comment, style and region blocks are skipped; cue settings (position, alignment) are read past
// and not used: captions are always drawn in the same place, above the video controls.
class CaptionTrack {
  public:
    struct Cue {
        double start = 0;
        double end = 0;
        std::string text;
    };

    // False with `error` ("line 7: ...") when the text is not a WebVTT file or a cue is malformed;
    // a file that breaks anywhere is refused whole rather than shown in part.
    static bool Parse(const std::string& text, CaptionTrack& track, std::string& error);

    const std::vector<Cue>& Cues() const { return _cues; }
    bool Empty() const { return _cues.empty(); }
    // The text of every cue showing at `seconds` (start inclusive, end exclusive), one under the
    // other in file order; empty between cues.
    std::string TextAt(double seconds) const;

  private:
    std::vector<Cue> _cues;
};

}  // namespace cueplay::XMLSchema
