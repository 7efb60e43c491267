/*
 * Turns styled spans into positioned lines in two passes. Build cuts the spans into words, space
 * runs and newlines, measures the pieces and hands them to a Builder, which fills the last line of
 * its output from left to right and holds spaces back until the next word shows whether they are
 * kept. Finish then stacks the lines, taking heights from the fonts used on each, and gives the
 * result away, so it comes last and once.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace cueplay::ui {

render::FontStyle FontStyleOf(const SpanStyle& style) {
    return render::MakeFontStyle(style.bold, style.italic);
}

namespace {

// Views the caller's span text and style without copying; Append makes the copies that the layout
// keeps.
struct Piece {
    std::string_view text;
    const SpanStyle* style;
    float width;
};

// i must be inside s. Bytes of the form 10xxxxxx continue a UTF-8 character, so in "é" (C3 A9)
// index 0 leads to 2.
size_t NextCodePoint(std::string_view s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

class Builder {
  public:
    Builder(render::FontLibrary& fonts, const SpanStyle& base, bool wrap, float maxWidth)
        : _fonts(fonts), _base(base), _wrap(wrap), _maxWidth(maxWidth) {
        // There is always a line to append to, and empty text still gets one line of the base
        // font's height.
        _out.lines.emplace_back();
    }

    float Measure(std::string_view text, const SpanStyle& style) {
        return _fonts.MeasureWidth(text, FontStyleOf(style), style.size);
    }

    void Word(std::vector<Piece>& pieces) {
        float w = 0;
        for (auto& p : pieces)
            w += p.width;
        LayoutLine& line = _out.lines.back();
        bool hasContent = !line.runs.empty();
        // With a width of 100, a line at 60 and 5 of pending spaces, a word of 35 just fits, while
        // one of 40 goes to a new line and the spaces are dropped.
        if (_wrap && hasContent && line.width + _pendingWidth + w > _maxWidth) {
            NewLine();
        } else {
            for (auto& p : _pending)
                Append(p);
        }
        _pending.clear();
        _pendingWidth = 0;
        if (_wrap && w > _maxWidth) {
            for (auto& p : pieces)
                BreakPiece(p);
            return;
        }
        for (auto& p : pieces)
            Append(p);
    }

    void Space(const Piece& p) {
        _pending.push_back(p);
        _pendingWidth += p.width;
    }

    void NewLine() {
        // Spaces in front of a newline in the text are dropped too, so they add nothing to the
        // line's width.
        _pending.clear();
        _pendingWidth = 0;
        _out.lines.emplace_back();
    }

    TextLayout Finish() {
        // Spaces at the very end still count on a line that is not wrapped there.
        for (auto& p : _pending)
            Append(p);
        float top = 0;
        render::FontMetrics baseMetrics = _fonts.Metrics(FontStyleOf(_base), _base.size);
        for (auto& line : _out.lines) {
            float ascent = 0;
            float descent = 0;
            float height = 0;
            if (line.runs.empty()) {
                ascent = baseMetrics.ascent;
                descent = baseMetrics.descent;
                height = baseMetrics.lineHeight;
            }
            for (auto& run : line.runs) {
                render::FontMetrics m = _fonts.Metrics(FontStyleOf(run.style), run.style.size);
                run.ascent = m.ascent;
                ascent = std::max(ascent, m.ascent);
                descent = std::max(descent, m.descent);
                height = std::max(height, m.lineHeight);
            }
            height = std::max(height, ascent + descent);
            line.top = top;
            // Spare height is split evenly above and below: ascent 12, descent 4 and line height
            // 20 leave 4, so the baseline lies 14 below the line's top.
            line.baseline = top + ascent + (height - ascent - descent) * 0.5f;
            line.height = height;
            top += height;
            _out.width = std::max(_out.width, line.width);
        }
        _out.height = top;
        return std::move(_out);
    }

  private:
    void Append(const Piece& p) {
        LayoutLine& line = _out.lines.back();
        // Neighbouring pieces in the same style join, so "a b" becomes one run rather than three.
        if (!line.runs.empty() && line.runs.back().style == *p.style) {
            line.runs.back().text.append(p.text);
            line.runs.back().width += p.width;
        } else {
            LayoutRun run;
            run.text.assign(p.text);
            run.style = *p.style;
            run.x = line.width;
            run.width = p.width;
            line.runs.push_back(std::move(run));
        }
        line.width += p.width;
    }

    // Puts as much of a piece on the current line as fits, then continues on new lines; a line
    // always takes at least one character.
    void BreakPiece(Piece piece) {
        std::string_view rest = piece.text;
        while (!rest.empty()) {
            // Fetched anew each time round, as NewLine may move the lines in memory.
            LayoutLine& line = _out.lines.back();
            float room = _maxWidth - line.width;
            size_t fit = 0;
            float fitWidth = 0;
            for (size_t end = NextCodePoint(rest, 0);; end = NextCodePoint(rest, end)) {
                float w = Measure(rest.substr(0, end), *piece.style);
                // The first character on an empty line is taken even if too wide, or the outer
                // loop would never end. At a width of 25 and 10 per character, "abcde" becomes
                // "ab", "cd" and "e".
                if (w > room && !(fit == 0 && line.runs.empty()))
                    break;
                fit = end;
                fitWidth = w;
                if (end >= rest.size() || w > room)
                    break;
            }
            if (fit == 0) {
                NewLine();
                continue;
            }
            Append({rest.substr(0, fit), piece.style, fitWidth});
            rest.remove_prefix(fit);
            if (!rest.empty())
                NewLine();
        }
    }

    render::FontLibrary& _fonts;
    SpanStyle _base;
    bool _wrap;
    float _maxWidth;
    TextLayout _out;
    std::vector<Piece> _pending;
    float _pendingWidth = 0;
};

}  // namespace

TextLayout TextLayout::Build(const RichText& text, render::FontLibrary& fonts, const SpanStyle& baseStyle,
                             bool wrap, float maxWidth) {
    Builder b(fonts, baseStyle, wrap, maxWidth);
    std::vector<Piece> word;
    auto flushWord = [&] {
        if (!word.empty()) {
            b.Word(word);
            word.clear();
        }
    };
    for (const TextSpan& span : text.spans) {
        std::string_view s = span.text;
        size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (c == '\n') {
                flushWord();
                b.NewLine();
                ++i;
                continue;
            }
            size_t j = i;
            if (c == ' ') {
                while (j < s.size() && s[j] == ' ')
                    ++j;
                // The word before must be placed first: Word puts pending spaces ahead of its
                // word, so adding these earlier would move them to its front.
                flushWord();
                std::string_view spaces = s.substr(i, j - i);
                b.Space({spaces, &span.style, b.Measure(spaces, span.style)});
            } else {
                while (j < s.size() && s[j] != ' ' && s[j] != '\n')
                    ++j;
                // A word may run on into the next span (a tag in mid-word): keep collecting.
                std::string_view part = s.substr(i, j - i);
                word.push_back({part, &span.style, b.Measure(part, span.style)});
            }
            i = j;
        }
    }
    flushWord();
    return b.Finish();
}

}  // namespace cueplay::ui
