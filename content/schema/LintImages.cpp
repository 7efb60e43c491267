/*
 * Decodes the images a module names, keeps each outcome by asset name and, for colour maps,
 * gathers the set of pixel colours. ColorProblem then holds a region's written colour against such
 * an outcome. The references Check returns point into the cache: adding other names leaves them
 * valid, Clear does not.
 */
#include "content/schema/LintImages.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/bundle/ImageDecoder.h"

namespace cueplay::XMLSchema {

const LintImages::Result& LintImages::Check(const std::string& name, bool colorMap) {
    // A failed load is kept too and not tried again; only a loaded photo now wanted as a colour
    // map is decoded a second time.
    auto [it, fresh] = _results.try_emplace(name);
    Result& result = it->second;
    // Photos are only decoded; the colour set is built for the images that serve as colour maps.
    if (!fresh && (!result.Loads || !colorMap || result.HasColors))
        return result;
    std::optional<std::string> bytes = _source.LoadText(name);
    std::string error;
    std::shared_ptr<render::Texture> texture =
        bytes ? bundle::ImageDecoder::Decode(*bytes, name, error) : nullptr;
    result.Loads = texture != nullptr;
    if (!bytes)
        result.Problem = "is missing (no asset '" + name + "')";
    else if (!texture)
        result.Problem = "does not load: " + error;
    if (!texture || !colorMap)
        return result;
    result.HasColors = true;
    const uint8_t* px = texture->Data();
    // Four bytes make a pixel, so an opaque FF 80 00 is stored as 0xFF8000.
    for (size_t i = 0; i + 3 < texture->ByteSize(); i += 4) {
        bool clear = px[i + 3] == 0;
        result.Colors.insert(clear ? 0u : (uint32_t(px[i]) << 16 | uint32_t(px[i + 1]) << 8 | px[i + 2]));
    }
    // Added even when no pixel is black, so a region coloured 0x000000 is not called absent.
    result.Colors.insert(0u);
    return result;
}

std::optional<std::string> LintImages::ColorProblem(const std::string& color, const Result* map,
                                                    const std::string& mapPath) {
    size_t first = color.find_first_not_of(" \t\r\n");
    size_t last = color.find_last_not_of(" \t\r\n");
    std::string text = first == std::string::npos ? std::string() : color.substr(first, last - first + 1);
    bool wellFormed = text.size() == 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') &&
                      std::all_of(text.begin() + 2, text.end(),
                                  [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
    if (!wellFormed)
        return "is not written 0xRRGGBB, so it matches no pixel";
    // Without a colour set only the notation can be judged.
    if (!map || !map->HasColors)
        return std::nullopt;
    // Exactly six hex digits are left, so the conversion cannot throw or overflow: 0x00FF10 gives
    // 65296.
    auto rgb = static_cast<uint32_t>(std::stoul(text.substr(2), nullptr, 16));
    if (!map->Colors.count(rgb))
        return "appears nowhere in colour map '" + mapPath + "', so no pointer can hit it";
    return std::nullopt;
}

}  // namespace cueplay::XMLSchema
