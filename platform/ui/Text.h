#pragma once

#include <string>
#include <vector>

#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

namespace cueplay::ui {

// A rich text label. It lays its text out inside its rectangle: wrapped at spaces (optionally),
// aligned on both axes, and with automatic sizing picks the largest whole font size between the
// minimum and the maximum at which the text fits the rectangle; FontSize() reads the chosen size.
// Layout is worked out when something asks for it (drawing, a size query, ForceMeshUpdate) and
// kept until the text, a setting or the rectangle's size changes.
class Text : public Graphic {
  public:
    enum class HorizontalAlignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Middle, Bottom };

    const std::string& GetText() const { return _text; }
    void SetText(std::string text);

    // The size the text is drawn at: the automatically chosen one while auto-sizing is on.
    float FontSize() const;
    void SetFontSize(float size);
    bool IsAutoSizing() const { return _autoSize; }
    void SetAutoSizing(bool on);
    float FontSizeMin() const { return _fontSizeMin; }
    float FontSizeMax() const { return _fontSizeMax; }
    void SetFontSizeRange(float min, float max);

    bool IsBold() const { return _bold; }
    void SetBold(bool bold);
    bool IsItalic() const { return _italic; }
    void SetItalic(bool italic);
    bool IsWrapping() const { return _wrap; }
    void SetWrapping(bool wrap);
    bool IsRichText() const { return _richText; }
    void SetRichText(bool rich);
    HorizontalAlignment GetHorizontalAlignment() const { return _hAlign; }
    VerticalAlignment GetVerticalAlignment() const { return _vAlign; }
    void SetAlignment(HorizontalAlignment h, VerticalAlignment v);

    // Link targets of the rich text in order; the first is what a tap on the label opens.
    const std::vector<std::string>& LinkTargets() const;
    std::string FirstLinkTarget() const;
    // The text without its tags.
    std::string PlainText() const;

    // Works the layout (and the automatic size) out now.
    void ForceMeshUpdate();
    const TextLayout& Layout() const;
    int LineCount() const { return static_cast<int>(Layout().lines.size()); }

    // Size of the laid-out text; preferred width is the unwrapped width, preferred height the
    // height at the rectangle's current width.
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    // Where a caret before byte `offset` of the first line stands: local x, and the line's bottom
    // and height (local space, pivot at the origin).
    engine::Rect CaretRect(size_t offset) const;

    void Draw(DrawContext& context) override;

  private:
    void Invalidate() { _dirty = true; }
    void Update() const;
    bool Fits(float size, engine::Vec2 box) const;
    SpanStyle BaseStyle(float size) const;

    std::string _text;
    float _fontSize = 24.0f;
    bool _autoSize = false;
    float _fontSizeMin = 10.0f;
    float _fontSizeMax = 72.0f;
    bool _bold = false;
    bool _italic = false;
    bool _wrap = true;
    bool _richText = true;
    HorizontalAlignment _hAlign = HorizontalAlignment::Left;
    VerticalAlignment _vAlign = VerticalAlignment::Top;

    // Worked-out state, rebuilt on demand.
    mutable bool _dirty = true;
    mutable engine::Vec2 _laidOutSize{-1, -1};
    mutable float _chosenSize = 24.0f;
    mutable RichText _parsed;
    mutable TextLayout _layout;
    mutable float _unwrappedWidth = 0.0f;
};

}  // namespace cueplay::ui
