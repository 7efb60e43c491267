#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _TTF_Font;

namespace cueplay::render {

enum class FontStyle { Regular = 0, Bold = 1, Italic = 2, BoldItalic = 3 };

constexpr FontStyle MakeFontStyle(bool bold, bool italic) {
    return static_cast<FontStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

// Vertical metrics of one font at one size, in the units the size was given in.
struct FontMetrics {
    float ascent = 0;      // baseline to the top of the tallest glyphs
    float descent = 0;     // baseline to the bottom, positive downwards
    float lineHeight = 0;  // baseline to baseline
};

// The UI's one typeface (fontconfig's "sans-serif", normally DejaVu Sans) in its four styles,
// opened at whole sizes on demand. Measuring works without a display, so headless layout and the
// window agree. When no font can be found, IsAvailable() is false, Error() says why, and widths
// fall back to an estimate so layout still runs.
class FontLibrary {
  public:
    // `family` is a fontconfig pattern; `fontconfigFile`, when given, replaces the system
    // configuration (tests use it to simulate a machine without fonts).
    explicit FontLibrary(std::string family = "sans-serif", std::string fontconfigFile = {});
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The process's shared library for "sans-serif", made on first use and kept while used.
    static std::shared_ptr<FontLibrary> Shared();

    bool IsAvailable() const { return _available; }
    const std::string& Error() const { return _error; }
    const std::string& FilePath(FontStyle style) const { return _files[static_cast<size_t>(style)]; }

    // Advance width of a UTF-8 string at `size` (rounded to a whole size).
    float MeasureWidth(std::string_view utf8, FontStyle style, float size);
    FontMetrics Metrics(FontStyle style, float size);

    // The opened font for a backend that draws; null when unavailable.
    _TTF_Font* Font(FontStyle style, int size);

  private:
    std::array<std::string, 4> _files;
    std::array<bool, 4> _synthetic{};  // the style is drawn by emboldening / slanting
    std::map<std::pair<int, int>, _TTF_Font*> _open;
    bool _available = false;
    bool _ttfStarted = false;
    std::string _error;
    std::string _scratch;
};

}  // namespace cueplay::render
