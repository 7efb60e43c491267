/*
 * Cuts blanks from both ends of the given text, leaves inner line breaks alone, and stores
 * blank-only text as empty.
 */
#include "skin/base/TextInstructionsUI.h"

namespace cueplay::skin {

void TextInstructionsUI::SetText(const std::string& value) {
    if (!_text)
        return;
    const char* blanks = " \t\r\n\f\v";
    size_t first = value.find_first_not_of(blanks);
    size_t last = value.find_last_not_of(blanks);
    _text->SetText(first == std::string::npos ? std::string() : value.substr(first, last - first + 1));
}

}  // namespace cueplay::skin
