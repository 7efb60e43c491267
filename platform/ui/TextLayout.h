#pragma once

#include <string>
#include <vector>

#include "platform/render/FontLibrary.h"
#include "platform/ui/RichText.h"

namespace cueplay::ui {

// A stretch of one line in one style, x from the line's left end (canvas units).
struct LayoutRun {
    std::string text;
    SpanStyle style;
    float x = 0;
    float width = 0;
    float ascent = 0;  // of this run's font, for placing its top
};

struct LayoutLine {
    std::vector<LayoutRun> runs;
    float width = 0;
    float top = 0;       // distance from the text's top edge down to this line's top
    float baseline = 0;  // distance from the text's top edge down to the baseline
    float height = 0;
};

// Rich text broken into lines: at spaces when wrapping within `maxWidth`, inside a word only when
// the word alone is wider; always at newlines. Trailing spaces of a wrapped line do not count.
struct TextLayout {
    std::vector<LayoutLine> lines;
    float width = 0;   // widest line
    float height = 0;  // all lines

    static TextLayout Build(const RichText& text, render::FontLibrary& fonts, const SpanStyle& baseStyle,
                            bool wrap, float maxWidth);
};

render::FontStyle FontStyleOf(const SpanStyle& style);

}  // namespace cueplay::ui
