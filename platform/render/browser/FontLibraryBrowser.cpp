// The browser's FontLibrary: the desktop's typeface (DejaVu Sans, shipped beside the page and
// loaded by it before the player starts) measured by the page's canvas text metrics. The renderer
// draws with the same face, so what is measured here is what is drawn.
#include <emscripten.h>

#include <cmath>
#include <string>

#include "platform/codec/Utf8.h"
#include "platform/engine/Log.h"
#include "platform/render/FontLibrary.h"

// clang-format off
EM_JS(int, cueplay_font_ready, (), {
    return (typeof document !== "undefined" && document.fonts && document.fonts.check('16px "CueplaySans"')) ? 1 : 0;
});

// The CSS font of a style at a size, shared with the renderer's text drawing.
EM_JS(double, cueplay_font_measure, (const char* text, int style, int size), {
    const m = Module.cueplayMeasure || (Module.cueplayMeasure = document.createElement("canvas").getContext("2d"));
    m.font = ((style & 2) ? "italic " : "") + ((style & 1) ? "bold " : "") + size + 'px "CueplaySans"';
    return m.measureText(UTF8ToString(text)).width;
});

// Ascent and descent of the face at a size, from the font's own vertical metrics.
EM_JS(void, cueplay_font_metrics, (int style, int size, double* out), {
    const m = Module.cueplayMeasure || (Module.cueplayMeasure = document.createElement("canvas").getContext("2d"));
    m.font = ((style & 2) ? "italic " : "") + ((style & 1) ? "bold " : "") + size + 'px "CueplaySans"';
    const t = m.measureText("Hg");
    HEAPF64[(out >> 3) + 0] = t.fontBoundingBoxAscent;
    HEAPF64[(out >> 3) + 1] = t.fontBoundingBoxDescent;
});
// clang-format on

namespace cueplay::render {
namespace {

int WholeSize(float size) {
    int s = static_cast<int>(std::lround(size));
    return s < 1 ? 1 : s;
}

}  // namespace

FontLibrary::FontLibrary(std::string family, std::string) {
    for (auto& file : _files)
        file = "DejaVuSans.ttf";
    // The page's canvas draws every style from its font faces; nothing is started or emboldened
    // here as the desktop's FreeType path does.
    _synthetic.fill(false);
    _ttfStarted = _synthetic[0];
    if (!cueplay_font_ready()) {
        _error = "The font \"" + family + "\" (DejaVuSans.ttf beside the page) was not loaded by the page";
        engine::Log::Error(_error);
        return;
    }
    _available = true;
}

FontLibrary::~FontLibrary() = default;

std::shared_ptr<FontLibrary> FontLibrary::Shared() {
    static std::weak_ptr<FontLibrary> shared;
    if (auto live = shared.lock())
        return live;
    auto made = std::make_shared<FontLibrary>();
    shared = made;
    return made;
}

_TTF_Font* FontLibrary::Font(FontStyle, int) {
    return nullptr;
}

float FontLibrary::MeasureWidth(std::string_view utf8, FontStyle style, float size) {
    if (utf8.empty())
        return 0.0f;
    if (!_available)
        return 0.55f * size * static_cast<float>(codec::Utf8::CountCodePoints(utf8));
    _scratch.assign(utf8);
    int whole = WholeSize(size);
    // Whole pixels, as the desktop's renderer lays glyphs on the pixel grid.
    double width = std::ceil(cueplay_font_measure(_scratch.c_str(), static_cast<int>(style), whole));
    return static_cast<float>(width) * size / static_cast<float>(whole);
}

FontMetrics FontLibrary::Metrics(FontStyle style, float size) {
    if (!_available)
        return {0.8f * size, 0.2f * size, 1.17f * size};
    int whole = WholeSize(size);
    double m[2] = {0, 0};
    cueplay_font_metrics(static_cast<int>(style), whole, m);
    float k = size / static_cast<float>(whole);
    float ascent = static_cast<float>(std::ceil(m[0]));
    float descent = static_cast<float>(std::ceil(m[1]));
    return {ascent * k, descent * k, (ascent + descent) * k};
}

}  // namespace cueplay::render
