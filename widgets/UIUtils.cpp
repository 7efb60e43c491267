/*
 * Measures a common font size for a group of labels and converts text between UTF-8 and UTF-16.
 * The measurement borrows a live label, changing its text and sizing mode for a moment, and uses
 * Utf16Length to pick the text to try. The converters expect well-formed input and do not report
 * errors.
 */
#include "widgets/UIUtils.h"

#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/Text.h"

namespace cueplay::widgets {

float UIUtils::FindCommonTextAutosize(ui::Text& textBox, const std::vector<std::string>& texts) {
    std::string remembered = textBox.GetText();
    const std::string* longest = nullptr;
    size_t longestLength = 0;
    for (const std::string& text : texts) {
        size_t length = Utf16Length(text);
        if (!longest || length > longestLength) {
            longest = &text;
            longestLength = length;
        }
    }
    // The box needs its final size before the text is fitted to it.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*textBox.GetObject());
    textBox.SetText(longest ? *longest : std::string());
    textBox.SetAutoSizing(true);
    // Makes the automatic sizing take effect now, so that FontSize() below reads the fitted size
    // and not the earlier one.
    textBox.ForceMeshUpdate();
    float size = textBox.FontSize();
    // Switched off before the old text returns, so that text is not fitted in turn.
    textBox.SetAutoSizing(false);
    textBox.SetText(remembered);
    // A fitted size of 40 gives 36; the margin helps when a text with fewer characters runs wider
    // than the longest one.
    return size * 0.9f;
}

size_t UIUtils::Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) == 0x80)
            continue;  // continuation byte
        // Only lead bytes get here. One from 0xF0 up starts a four-byte character, which takes a
        // surrogate pair in UTF-16; shorter sequences take one unit.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::u16string UIUtils::ToUtf16(const std::string& utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // Each further byte adds six bits. Bytes missing at the end of the string count as zero,
        // so a cut-off character never reads past the end.
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (i + k < utf8.size() ? (static_cast<unsigned char>(utf8[i + k]) & 0x3F) : 0);
        i += n;
        if (cp >= 0x10000) {
            // The 20 bits left are split in two halves of ten: U+1F600 leaves 0xF600, giving
            // 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string UIUtils::FromUtf16(const std::u16string& utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t cp = utf16[i];
        // The unit after a high surrogate is taken as its low half without a check. A high
        // surrogate at the very end has no partner and is written as a three-byte sequence.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < utf16.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Four, six and six bits: U+20AC becomes E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace cueplay::widgets
