/*
 * Lays out a styled label on demand and draws it run by run. Setters that affect the layout only
 * mark it dirty; the size, link and layout queries and Draw go through Update, which parses the
 * text, picks a font size if asked and caches the result in mutable members. Alignment stays out
 * of that cache and is applied by Draw and CaretRect, which must place lines the same way for the
 * caret to match the glyphs.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/engine/Object.h"
#include "platform/ui/DrawContext.h"
#include "platform/ui/UISystem.h"

namespace cueplay::ui {
namespace {
constexpr float FIT_SLACK = 0.01f;  // float noise in measured sizes
}

void Text::SetText(std::string text) {
    if (text == _text)
        return;
    _text = std::move(text);
    Invalidate();
}

float Text::FontSize() const {
    if (!_autoSize)
        return _fontSize;
    // The chosen size depends on the text and the rectangle, so the layout has to be current
    // before it is read.
    Update();
    return _chosenSize;
}

void Text::SetFontSize(float size) {
    _fontSize = size;
    Invalidate();
}

void Text::SetAutoSizing(bool on) {
    _autoSize = on;
    Invalidate();
}

void Text::SetFontSizeRange(float min, float max) {
    _fontSizeMin = min;
    // A maximum below the minimum is raised to it, so (30, 20) becomes 30 to 30.
    _fontSizeMax = max < min ? min : max;
    Invalidate();
}

void Text::SetBold(bool bold) {
    _bold = bold;
    Invalidate();
}

void Text::SetItalic(bool italic) {
    _italic = italic;
    Invalidate();
}

void Text::SetWrapping(bool wrap) {
    _wrap = wrap;
    Invalidate();
}

void Text::SetRichText(bool rich) {
    _richText = rich;
    Invalidate();
}

// No layout is discarded here, because line breaks and sizes do not depend on alignment.
void Text::SetAlignment(HorizontalAlignment h, VerticalAlignment v) {
    _hAlign = h;
    _vAlign = v;
}

SpanStyle Text::BaseStyle(float size) const {
    SpanStyle s;
    s.bold = _bold;
    s.italic = _italic;
    s.size = size;
    return s;
}

bool Text::Fits(float size, engine::Vec2 box) const {
    // Parsed again for each candidate, since relative size tags are resolved against the base
    // size.
    RichText parsed = RichText::Parse(_text, size, _bold, _italic, _richText);
    TextLayout layout = TextLayout::Build(parsed, UISystem::Get().Fonts(), BaseStyle(size), _wrap, box.x);
    return layout.width <= box.x + FIT_SLACK && layout.height <= box.y + FIT_SLACK;
}

void Text::Update() const {
    engine::Vec2 box = GetObject() ? GetObject()->Rect().ResolvedSize() : engine::Vec2{};
    // The rectangle can change size without telling the label, so its size is compared on each
    // query.
    if (!_dirty && box == _laidOutSize)
        return;
    _dirty = false;
    _laidOutSize = box;
    float size = _fontSize;
    if (_autoSize) {
        // Fitting only gets harder as the size grows, so the largest size that fits is found by
        // halving the range of whole sizes.
        int lo = static_cast<int>(std::ceil(_fontSizeMin));
        int hi = static_cast<int>(std::floor(_fontSizeMax));
        // Stands when no size fits, so the text is then laid out at the smallest whole size and
        // may overflow.
        int best = lo;
        while (lo <= hi) {
            // With a range of 10 to 72 the first try is 41; if it fits the search goes on in 42 to
            // 72, otherwise in 10 to 40.
            int mid = lo + (hi - lo) / 2;
            if (Fits(static_cast<float>(mid), box)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
        _chosenSize = size;
    }
    render::FontLibrary& fonts = UISystem::Get().Fonts();
    _parsed = RichText::Parse(_text, size, _bold, _italic, _richText);
    _layout = TextLayout::Build(_parsed, fonts, BaseStyle(size), _wrap, box.x);
    // The preferred width must not depend on the current wrapping, so a wrapped label is laid out
    // a second time on unbroken lines.
    _unwrappedWidth =
        _wrap ? TextLayout::Build(_parsed, fonts, BaseStyle(size), false, 0).width : _layout.width;
}

void Text::ForceMeshUpdate() {
    _dirty = true;
    Update();
}

const TextLayout& Text::Layout() const {
    Update();
    return _layout;
}

// The reference points into the cached parse, whose contents are replaced when the layout is next
// rebuilt.
const std::vector<std::string>& Text::LinkTargets() const {
    Update();
    return _parsed.links;
}

std::string Text::FirstLinkTarget() const {
    const auto& links = LinkTargets();
    return links.empty() ? std::string() : links.front();
}

std::string Text::PlainText() const {
    Update();
    return _parsed.PlainText();
}

float Text::PreferredWidth() const {
    Update();
    return _unwrappedWidth;
}

float Text::PreferredHeight() const {
    Update();
    return _layout.height;
}

engine::Rect Text::CaretRect(size_t offset) const {
    const TextLayout& layout = Layout();
    engine::Rect local = GetObject()->Rect().LocalRect();
    float hAlign = _hAlign == HorizontalAlignment::Left     ? 0.0f
                   : _hAlign == HorizontalAlignment::Center ? 0.5f
                                                            : 1.0f;
    float vAlign = _vAlign == VerticalAlignment::Top      ? 0.0f
                   : _vAlign == VerticalAlignment::Middle ? 0.5f
                                                          : 1.0f;
    // Local y grows upwards, so the spare height is taken off the top edge. In a rectangle 100
    // high, a layout 40 high starts 0, 30 or 60 below the top for top, middle and bottom.
    float top = local.y + local.height - (local.height - layout.height) * vAlign;
    if (layout.lines.empty())
        return {local.x, top - FontSize(), 0, FontSize()};
    const LayoutLine& line = layout.lines.front();
    float x = local.x + (local.width - line.width) * hAlign;
    // Starts at the end of the line, which is where an offset past the last run leaves the caret.
    engine::Rect caret{x + line.width, top - line.top - line.height, 0, line.height};
    size_t remaining = offset;
    for (const LayoutRun& run : line.runs) {
        // Offsets count bytes of the laid-out runs, not of the tagged source. With runs "ab" and
        // "cd", offset 3 leaves 1 for the second run and measures "c"; offset 2 stays at the end
        // of "ab".
        if (remaining <= run.text.size()) {
            caret.x = x + run.x +
                      UISystem::Get().Fonts().MeasureWidth(std::string_view(run.text).substr(0, remaining),
                                                           FontStyleOf(run.style), run.style.size);
            break;
        }
        remaining -= run.text.size();
    }
    return caret;
}

void Text::Draw(DrawContext& context) {
    engine::Color color = DrawColor();
    // Checked first, so an invisible or empty label causes no layout work when drawn.
    if (color.a <= 0.0f || _text.empty())
        return;
    const TextLayout& layout = Layout();
    const engine::Object& object = *GetObject();
    engine::Rect local = object.Rect().LocalRect();
    float hAlign = _hAlign == HorizontalAlignment::Left     ? 0.0f
                   : _hAlign == HorizontalAlignment::Center ? 0.5f
                                                            : 1.0f;
    float vAlign = _vAlign == VerticalAlignment::Top      ? 0.0f
                   : _vAlign == VerticalAlignment::Middle ? 0.5f
                                                          : 1.0f;
    float top = local.y + local.height - (local.height - layout.height) * vAlign;

    // Glyphs are drawn upright at a pixel size, so the rectangles' turns and vertical scales
    // above the label are gathered into one angle and one size factor.
    float rotation = 0.0f;
    float scale = 1.0f;
    for (const engine::Object* o = &object; o; o = o->Parent()) {
        rotation += o->Rect().Rotation();
        scale *= o->Rect().Scale().y;
    }
    const CanvasMapping& m = context.Mapping();
    engine::Color tint = Tint();
    for (const LayoutLine& line : layout.lines) {
        float left = local.x + (local.width - line.width) * hAlign;
        for (const LayoutRun& run : line.runs) {
            render::TextDraw draw;
            draw.text = run.text;
            draw.style = FontStyleOf(run.style);
            // The renderer takes whole pixels: size 24 at a canvas scale of 1.5 and an object
            // scale of 1 gives 36.
            draw.pixelSize = static_cast<int>(std::lround(run.style.size * m.scale.y * scale));
            // Adding the run's own ascent keeps mixed sizes on one baseline. With the baseline 30
            // below the top, runs with ascents 30 and 15 start 0 and 15 below it.
            engine::Vec2 runTop{left + run.x, top - line.baseline + run.ascent};
            draw.topLeft = context.LocalToScreen(object, runTop);
            draw.rotation = rotation;
            if (run.style.color) {
                engine::Color c = *run.style.color;
                // A tag's colour replaces the label's but still takes the tint, and its alpha is
                // multiplied by the label's, so 0.5 in a label at 0.5 is drawn at 0.25.
                draw.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * color.a};
            } else {
                draw.color = color;
            }
            if (draw.color.a > 0.0f && !run.text.empty())
                context.Renderer().DrawText(draw);
        }
    }
}

}  // namespace cueplay::ui
