#include "content/schema/XMLUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/codec/UnicodeCase.h"
#include "platform/engine/World.h"

namespace cueplay::XMLSchema {

namespace {

// The skin belongs to the running world, so a world that ends takes its skin with it; tools that
// read lessons without a world (lint) keep theirs here.
struct SkinSlot {
    const ISkinTextColors* Skin = nullptr;
};
SkinSlot g_noWorldSkin;

SkinSlot& CurrentSkinSlot() {
    engine::World* world = engine::World::Current();
    return world ? world->Service<SkinSlot>() : g_noWorldSkin;
}

bool IsLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string ReplaceAll(std::string_view text, std::string_view token, std::string_view with) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(token, pos);
        if (hit == std::string_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(with);
        pos = hit + token.size();
    }
    out.append(text.substr(pos));
    return out;
}

// Finds where the first "__END__" that begins at or after a position, and before the end of its
// line, ends. The scans ask with positions that only grow, so the next line feed and the next
// "__END__" are each searched for once and reused until the position passes them: a text is
// resolved in time proportional to its length, however many tokens or underscores it holds.
class EndOnLineFinder {
  public:
    explicit EndOnLineFinder(std::string_view text) : _text(text) {}

    // The end of that "__END__", or npos.
    size_t Find(size_t from) {
        constexpr std::string_view END = XMLUtils::TOKEN_MODULE_TYPE_END;
        if (from < _lastFrom)
            _endKnown = _lineEndKnown = false;  // asked out of order: search afresh, still right
        _lastFrom = from;
        if (!_endKnown || (_end != npos && _end < from)) {
            _end = _text.find(END, from);
            _endKnown = true;
        }
        if (!_lineEndKnown || (_lineEnd != npos && _lineEnd < from)) {
            _lineEnd = _text.find('\n', from);
            _lineEndKnown = true;
        }
        if (_end == npos || (_lineEnd != npos && _end + END.size() > _lineEnd))
            return npos;
        return _end + END.size();
    }

  private:
    static constexpr size_t npos = std::string_view::npos;
    std::string_view _text;
    size_t _lastFrom = 0;
    size_t _end = npos;
    size_t _lineEnd = npos;
    bool _endKnown = false;
    bool _lineEndKnown = false;
};

// A block's own text: every character that belongs to an occurrence of the opening token or of
// "__END__" is dropped. Removing the ranges together, rather than one token after the other, keeps an
// empty block whose token shares its closing underscores with "__END__" empty.
std::string BlockText(std::string_view block, std::string_view token) {
    std::vector<bool> drop(block.size(), false);
    for (std::string_view t : {token, XMLUtils::TOKEN_MODULE_TYPE_END}) {
        // Occurrences may overlap; each character is marked once.
        size_t marked = 0;
        for (size_t at = block.find(t); at != std::string_view::npos; at = block.find(t, at + 1)) {
            for (size_t k = std::max(at, marked); k < at + t.size(); ++k)
                drop[k] = true;
            marked = at + t.size();
        }
    }
    std::string out;
    for (size_t i = 0; i < block.size(); ++i) {
        if (!drop[i])
            out.push_back(block[i]);
    }
    return out;
}

// Resolves every block opened by `token` (matched literally) to its text.
std::string ResolveBlocks(std::string_view text, std::string_view token) {
    std::string out;
    out.reserve(text.size());
    EndOnLineFinder ends(text);
    size_t pos = 0;
    size_t scan = 0;
    while (true) {
        size_t start = text.find(token, scan);
        if (start == std::string_view::npos)
            break;
        // The token's closing underscores may open the "__END__".
        size_t end = ends.Find(start + token.size() - 2);
        if (end == std::string_view::npos || end <= start + token.size()) {
            scan = start + 1;
            continue;
        }
        out.append(text.substr(pos, start - pos));
        out.append(BlockText(text.substr(start, end - start), token));
        pos = scan = end;
    }
    out.append(text.substr(pos));
    return out;
}

// Does a block token "__" + word characters + "__" begin at `at`? Underscores are word characters,
// so any run of word characters that starts with two underscores and holds two more after them
// qualifies. Letters of every alphabet count, as in the names content authors write.
bool BlockTokenAt(std::string_view text, size_t at) {
    if (at + 4 > text.size() || text[at] != '_' || text[at + 1] != '_')
        return false;
    size_t length = 0;
    for (size_t k = at + 2; k + 1 < text.size() && codec::UnicodeCase::IsWordCharAt(text, k, length);
         k += length) {
        if (text[k] == '_' && text[k + 1] == '_')
            return true;
    }
    return false;
}

// Deletes every block still in the text: from where a block token begins to the end of the first
// "__END__" that starts there or later on the same line. A lone "__END__" is such a block.
std::string DeleteLeftoverBlocks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    EndOnLineFinder ends(text);
    size_t pos = 0;
    size_t at = 0;
    while (at < text.size()) {
        if (BlockTokenAt(text, at)) {
            size_t end = ends.Find(at);
            if (end != std::string_view::npos) {
                out.append(text.substr(pos, at - pos));
                pos = at = end;
                continue;
            }
        }
        ++at;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string XMLUtils::FixWhitespace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    while (true) {
        size_t lf = text.find('\n', start);
        std::string_view line =
            text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        size_t first = 0;
        while (first < line.size() && IsLineSpace(line[first]))
            ++first;
        size_t last = line.size();
        while (last > first && IsLineSpace(line[last - 1]))
            --last;
        out.append(line.substr(first, last - first));
        if (lf == std::string_view::npos)
            break;
        out.push_back('\n');
        start = lf + 1;
    }
    return out;
}

std::string XMLUtils::ColorToHex(const engine::Color& color) {
    auto channel = [](float v) {
        long n = std::lround(static_cast<double>(v) * 255.0);
        return static_cast<int>(std::clamp(n, 0L, 255L));
    };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", channel(color.r), channel(color.g), channel(color.b));
    return buf;
}

std::string XMLUtils::ParseColorTags(std::string_view text) {
    if (text.find(TOKEN_ALT_TEXT_COLOR) == std::string_view::npos)
        return std::string(text);
    const ISkinTextColors* skin = Skin();
    engine::Color color = skin ? skin->AltTextColor() : DEFAULT_ALT_TEXT_COLOR;
    return ReplaceAll(text, TOKEN_ALT_TEXT_COLOR, ColorToHex(color));
}

std::string XMLUtils::ParseModuleType(std::string_view text, std::string_view moduleType,
                                      std::string_view moduleRegion) {
    std::string out = ReplaceAll(text, TOKEN_MODULE_TYPE, "_" + std::string(moduleType));
    out = ReplaceAll(out, TOKEN_MODULE_REGION,
                     moduleRegion.empty() ? std::string() : "_" + std::string(moduleRegion));
    out = ResolveBlocks(out, "__" + codec::UnicodeCase::ToUpper(moduleType) + "__");
    // An empty region names no block: "____" would only match runs of underscores.
    if (!moduleRegion.empty())
        out = ResolveBlocks(out, "__" + codec::UnicodeCase::ToUpper(moduleRegion) + "__");
    return DeleteLeftoverBlocks(out);
}

void XMLUtils::SetSkin(const ISkinTextColors* skin) {
    CurrentSkinSlot().Skin = skin;
}

const ISkinTextColors* XMLUtils::Skin() {
    return CurrentSkinSlot().Skin;
}

}  // namespace cueplay::XMLSchema
