/*
 * Turns a family name into a font file for each of four styles and hands out fonts opened from
 * those files at whole sizes. The constructor runs the fontconfig search once, starts SDL_ttf and
 * opens the regular file as a trial; if one of these steps fails, it leaves an error text and the
 * library stays unavailable. Measuring goes through Font(), which opens on demand and caches, and
 * the results are scaled back to the fractional size asked for. Without a font, widths and metrics
 * are fixed proportions of the size.
 */
#include "platform/render/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

#include "platform/codec/Utf8.h"
#include "platform/engine/Log.h"

namespace cueplay::render {
namespace {

struct Located {
    std::string file;
    bool exactStyle = false;  // the file itself is bold / italic as asked
};

Located Locate(FcConfig* config, const std::string& family, bool bold, bool italic) {
    Located out;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!pattern)
        return out;
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    if (match) {
        FcChar8* file = nullptr;
        // The string belongs to the match, so it is copied out before the pattern is destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            out.file = reinterpret_cast<const char*>(file);
        int weight = 0;
        int slant = 0;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // fontconfig answers with the nearest font it has, not with a failure, so the style found
        // is checked against the one asked for. A regular face returned for a bold request has a
        // weight below FC_WEIGHT_BOLD, which gives false == true, and the style is marked as
        // inexact.
        out.exactStyle = (weight >= FC_WEIGHT_BOLD) == bold && (slant != FC_SLANT_ROMAN) == italic;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return out;
}

int WholeSize(float size) {
    int s = static_cast<int>(std::lround(size));
    return s < 1 ? 1 : s;
}

}  // namespace

FontLibrary::FontLibrary(std::string family, std::string fontconfigFile) {
    FcConfig* config = nullptr;
    if (!fontconfigFile.empty()) {
        config = FcConfigCreate();
        if (!FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(fontconfigFile.c_str()), FcTrue)) {
            FcConfigDestroy(config);
            config = nullptr;
        } else {
            FcConfigBuildFonts(config);
        }
    } else {
        // A configuration of our own, freed below: fontconfig's global one would live (and
        // show as leaked) until the process ends.
        config = FcInitLoadConfigAndFonts();
    }
    std::array<bool, 4> synthetic{};
    for (int s = 0; s < 4; ++s) {
        bool bold = (s & 1) != 0;
        bool italic = (s & 2) != 0;
        // Bit 0 of s is bold and bit 1 italic, matching FontStyle. A null config would mean
        // fontconfig's current one, so a named file that failed to load skips the search instead
        // of picking up system fonts.
        Located found = (fontconfigFile.empty() || config) ? Locate(config, family, bold, italic) : Located{};
        _files[static_cast<size_t>(s)] = found.file;
        synthetic[static_cast<size_t>(s)] = !found.exactStyle;
    }
    if (config)
        FcConfigDestroy(config);
    // The style files are only a preference; a family without a bold face draws the regular one
    // emboldened.
    for (size_t s = 1; s < 4; ++s) {
        if (_files[s].empty())
            _files[s] = _files[0];
    }
    if (_files[0].empty()) {
        _error = "No font found: fontconfig has no match for \"" + family +
                 "\" (install a sans-serif font, for example the fonts-dejavu-core package)";
        engine::Log::Error(_error);
        return;
    }
    if (TTF_Init() != 0) {
        _error = std::string("Cannot start the font renderer: ") + TTF_GetError();
        engine::Log::Error(_error);
        return;
    }
    // Set before the trial open, so the destructor still calls TTF_Quit when that open fails.
    _ttfStarted = true;
    TTF_Font* probe = TTF_OpenFont(_files[0].c_str(), 16);
    if (!probe) {
        _error = "Cannot open the font " + _files[0] + ": " + TTF_GetError();
        engine::Log::Error(_error);
        return;
    }
    TTF_CloseFont(probe);
    _available = true;
    _synthetic = synthetic;
}

FontLibrary::~FontLibrary() {
    // Fonts have to be closed while SDL_ttf is still running; null entries are opens that failed.
    for (auto& [key, font] : _open) {
        if (font)
            TTF_CloseFont(font);
    }
    if (_ttfStarted)
        TTF_Quit();
}

std::shared_ptr<FontLibrary> FontLibrary::Shared() {
    // Being weak, this does not keep the library alive: it goes with its last user, and a later
    // call makes a new one.
    static std::weak_ptr<FontLibrary> shared;
    if (auto live = shared.lock())
        return live;
    auto made = std::make_shared<FontLibrary>();
    shared = made;
    return made;
}

TTF_Font* FontLibrary::Font(FontStyle style, int size) {
    if (!_available)
        return nullptr;
    auto key = std::make_pair(static_cast<int>(style), size);
    auto it = _open.find(key);
    if (it != _open.end())
        return it->second;
    size_t index = static_cast<size_t>(style);
    TTF_Font* font = TTF_OpenFont(_files[index].c_str(), size);
    if (font && _synthetic[index]) {
        int flags = TTF_STYLE_NORMAL;
        if ((index & 1) != 0)
            flags |= TTF_STYLE_BOLD;
        if ((index & 2) != 0)
            flags |= TTF_STYLE_ITALIC;
        TTF_SetFontStyle(font, flags);
    }
    if (font)
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // A failed open is stored as null too, so the same style and size is not tried on disk again
    // at each call.
    _open[key] = font;
    return font;
}

float FontLibrary::MeasureWidth(std::string_view utf8, FontStyle style, float size) {
    if (utf8.empty())
        return 0.0f;
    TTF_Font* font = Font(style, WholeSize(size));
    if (!font)
        return 0.55f * size * static_cast<float>(codec::Utf8::CountCodePoints(utf8));
    _scratch.assign(utf8);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, _scratch.c_str(), &w, &h) != 0)
        return 0.0f;
    // The font was measured at the rounded size, so the width is scaled back: at size 13.4 the
    // font is opened at 13, and 130 pixels become 134.
    return static_cast<float>(w) * size / static_cast<float>(WholeSize(size));
}

FontMetrics FontLibrary::Metrics(FontStyle style, float size) {
    TTF_Font* font = Font(style, WholeSize(size));
    if (!font)
        return {0.8f * size, 0.2f * size, 1.17f * size};
    float k = size / static_cast<float>(WholeSize(size));
    // SDL_ttf gives the descent as a negative number below the baseline; FontMetrics wants it
    // positive.
    return {static_cast<float>(TTF_FontAscent(font)) * k, static_cast<float>(-TTF_FontDescent(font)) * k,
            static_cast<float>(TTF_FontLineSkip(font)) * k};
}

}  // namespace cueplay::render
