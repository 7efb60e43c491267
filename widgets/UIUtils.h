#pragma once

#include <string>
#include <vector>
#include "platform/ui/Text.h"

namespace cueplay::widgets {

class UIUtils {
  public:
    // One font size for a group of labels: what automatic sizing gives the longest text (in UTF-16
    // code units, the first on a tie) in `textBox`, less ten per cent. The label keeps its text
    // and ends with automatic sizing off. Called once per group, never per frame.
    static float FindCommonTextAutosize(ui::Text& textBox, const std::vector<std::string>& texts);

    // Lesson texts are measured in UTF-16 code units (a character outside the basic plane counts
    // two); labels hold UTF-8.
    static size_t Utf16Length(const std::string& utf8);
    static std::u16string ToUtf16(const std::string& utf8);
    static std::string FromUtf16(const std::u16string& utf16);
};

}  // namespace cueplay::widgets
