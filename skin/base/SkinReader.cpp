/*
 * Parses a skin's text manifest of "Field: value" lines into a UITextures and reports what is
 * wrong with it. Three tables tie each field name to a member, and each line's key is looked up in
 * them to choose how its value is parsed. Reading carries on after a bad line, so one pass
 * collects the problems of the whole manifest. The result is all or nothing: a single error,
 * including one reported by the source itself, withholds the skin.
 */
#include "skin/base/SkinReader.h"

#include <array>
#include <cctype>
#include <charconv>
#include <functional>
#include <set>
#include <sstream>

#include "platform/bundle/BundleNames.h"
#include "platform/bundle/ImageDecoder.h"

namespace cueplay::skin {

namespace {

using XMLSchema::LintProblem;
using Severity = LintProblem::Severity;

// Each entry pairs a manifest key with a pointer to member, so `skin.*f.member` sets the right
// field without a branch per name.
struct ColorField {
    const char* name;
    engine::Color UITextures::*member;
};
struct FlagField {
    const char* name;
    bool UITextures::*member;
};
struct SpriteField {
    const char* name;
    UITextures::SpritePtr UITextures::*member;
};

// A new colour field needs only a row here: both Read and FieldNames go through these tables. The
// same holds for the flag and sprite tables below.
constexpr std::array COLOR_FIELDS = {
    ColorField{"MainColor", &UITextures::MainColor},
    ColorField{"MainColor2", &UITextures::MainColor2},
    ColorField{"MainColorDark", &UITextures::MainColorDark},
    ColorField{"AltColor", &UITextures::AltColor},
    ColorField{"AltColor2", &UITextures::AltColor2},
    ColorField{"InstructionsTextColor", &UITextures::InstructionsTextColor},
    ColorField{"AltTextColor", &UITextures::AltTextColor},
    ColorField{"IncorrectColor", &UITextures::IncorrectColor},
    ColorField{"CorrectColor", &UITextures::CorrectColor},
    ColorField{"ButtonHover", &UITextures::ButtonHover},
    ColorField{"ButtonSelected", &UITextures::ButtonSelected},
};
constexpr std::array FLAG_FIELDS = {
    FlagField{"PopupsEnabled", &UITextures::PopupsEnabled},
    FlagField{"UseAltUIPositions", &UITextures::UseAltUIPositions},
};
constexpr std::array SPRITE_FIELDS = {
    SpriteField{"MainLogo", &UITextures::MainLogo},
    SpriteField{"SmallBannerLogo", &UITextures::SmallBannerLogo},
    SpriteField{"TextLogo", &UITextures::TextLogo},
    SpriteField{"MainBG", &UITextures::MainBG},
    SpriteField{"ButtonBG", &UITextures::ButtonBG},
    SpriteField{"PanelBG", &UITextures::PanelBG},
    SpriteField{"PanelHighlight", &UITextures::PanelHighlight},
    SpriteField{"AltPanelBG", &UITextures::AltPanelBG},
    SpriteField{"SidePanelBG", &UITextures::SidePanelBG},
    SpriteField{"PlayModuleButton", &UITextures::PlayModuleButton},
    SpriteField{"DownloadModuleButton", &UITextures::DownloadModuleButton},
    SpriteField{"InstructionButton", &UITextures::InstructionButton},
    SpriteField{"TrainingButton", &UITextures::TrainingButton},
    SpriteField{"TestingButton", &UITextures::TestingButton},
    SpriteField{"AchievementsButton", &UITextures::AchievementsButton},
    SpriteField{"CertificateButton", &UITextures::CertificateButton},
    SpriteField{"ScoreTitleBG", &UITextures::ScoreTitleBG},
    SpriteField{"OSSlotImage", &UITextures::OSSlotImage},
    SpriteField{"SliderBGImage", &UITextures::SliderBGImage},
    SpriteField{"SliderHandleImage", &UITextures::SliderHandleImage},
};

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    // The cast to unsigned char matters: isspace is undefined for negative values, which bytes of
    // UTF-8 text can be where char is signed.
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::optional<engine::Color> ParseColor(const std::string& text) {
    std::string t = Lower(text);
    // The length includes the "0x" prefix, so 8 characters mean six hex digits and 10 mean eight.
    // Eight digits just fill 32 bits, so the parse cannot overflow.
    if (!t.starts_with("0x") || (t.size() != 8 && t.size() != 10))
        return std::nullopt;
    uint32_t value = 0;
    auto [end, ec] = std::from_chars(t.data() + 2, t.data() + t.size(), value, 16);
    // Parsing must stop exactly at the end of the text; otherwise a value such as 0x12345g would
    // pass on its leading digits.
    if (ec != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    // For 0x1A2B3C the shifts give red 0x1A, green 0x2B and blue 0x3C. With eight digits, as in
    // 0x1A2B3C80, red moves to the top byte and the last byte, 0x80, becomes the alpha.
    if (t.size() == 8)
        return engine::Color::Rgba8((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    return engine::Color::Rgba8(value >> 24, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
}

bool IsPictureName(const std::string& name) {
    std::string lower = Lower(name);
    return lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".jpeg");
}

}  // namespace

// The order is sprites, colours, then flags, each in its table's order.
std::vector<std::string> SkinReader::FieldNames() {
    std::vector<std::string> names;
    for (const auto& f : SPRITE_FIELDS)
        names.emplace_back(f.name);
    for (const auto& f : COLOR_FIELDS)
        names.emplace_back(f.name);
    for (const auto& f : FLAG_FIELDS)
        names.emplace_back(f.name);
    return names;
}

SkinReader::Result SkinReader::Read(XMLSchema::IContentSource& source, bool decode) {
    Result result;
    auto problem = [&](int line, std::string message) {
        result.Problems.emplace_back(Severity::Error, MANIFEST, line, std::move(message));
    };
    // Problems the source already knows of go in first, and an error among them blocks the skin
    // even if the manifest is faultless.
    for (LintProblem p : source.SourceProblems())
        result.Problems.push_back(std::move(p));
    std::optional<std::string> manifest = source.LoadText(MANIFEST);
    if (!manifest) {
        problem(0, std::string("no ") + MANIFEST + " (the skin's manifest of colours, flags and pictures)");
        return result;
    }

    // Starts from the default look, so a field the manifest leaves out keeps its default value.
    UITextures skin;
    std::set<std::string> seen;
    std::istringstream lines(*manifest);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw)) {
        ++lineNumber;
        std::string line = Trim(raw);
        // A '#' starts a comment only at the beginning of a line. After a value it is taken as
        // part of it, so "MainColor: 0xff0000 # red" is refused as a colour.
        if (line.empty() || line.front() == '#')
            continue;
        // The line is split at its first colon, so later colons stay in the value.
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            problem(lineNumber, "expected 'Field: value', found " + LintProblem::Quote(line));
            continue;
        }
        std::string key = Trim(std::string_view(line).substr(0, colon));
        std::string value = Trim(std::string_view(line).substr(colon + 1));
        // The first occurrence of a key counts, even if its value was bad; later ones are reported
        // and not parsed. Keys are compared with their exact case.
        if (!seen.insert(key).second) {
            problem(lineNumber, LintProblem::Quote(key) + " is given twice");
            continue;
        }
        bool known = false;
        for (const auto& f : COLOR_FIELDS) {
            if (key != f.name)
                continue;
            // Set as soon as the name matches, so a bad value is reported once and not also as an
            // unknown field.
            known = true;
            if (auto c = ParseColor(value))
                skin.*f.member = *c;
            else
                problem(lineNumber, key + ": " + LintProblem::Quote(value) +
                                        " is not a colour (0xRRGGBB, or 0xRRGGBBAA with alpha)");
        }
        for (const auto& f : FLAG_FIELDS) {
            if (key != f.name)
                continue;
            known = true;
            std::string v = Lower(value);
            if (v == "true" || v == "false")
                skin.*f.member = v == "true";
            else
                problem(lineNumber, key + ": " + LintProblem::Quote(value) + " is not true or false");
        }
        for (const auto& f : SPRITE_FIELDS) {
            if (key != f.name)
                continue;
            known = true;
            // The value is split at white space: the first word is the picture and the rest are
            // edge widths, as in "PanelBG: panel.png 12". A picture name therefore cannot contain
            // spaces.
            std::istringstream words(value);
            std::string file;
            words >> file;
            std::vector<float> edges;
            std::string word;
            bool edgesOk = true;
            while (words >> word) {
                float n = 0;
                auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
                if (ec != std::errc() || end != word.data() + word.size() || n < 0)
                    edgesOk = false;
                // A word that fails to parse is still added, but edgesOk already ensures the line
                // is refused.
                edges.push_back(n);
            }
            // Picture names are looked up in the skin's own files only: a plain file name, never a path.
            std::string nameProblem = bundle::BundleNames::Problem(file);
            // The checks run from the name to the file's presence, and only the first failure is
            // reported. The picture is opened only after all of them pass, and only when decoding
            // is asked for.
            if (file.empty()) {
                problem(lineNumber, key + ": no picture named");
            } else if (!nameProblem.empty()) {
                problem(lineNumber, key + ": the picture name " + LintProblem::Quote(file) +
                                        " is refused: " + nameProblem);
            } else if (!IsPictureName(file)) {
                problem(lineNumber, key + ": " + LintProblem::Quote(file) + " is not a .png or .jpg picture");
            } else if (!edgesOk || (edges.size() != 0 && edges.size() != 1 && edges.size() != 4)) {
                problem(lineNumber, key +
                                        ": after the picture come one edge width or four (left bottom "
                                        "right top), whole or decimal numbers of pixels");
            } else if (!source.Contains(file)) {
                problem(lineNumber, key + ": the picture " + LintProblem::Quote(file) + " is missing");
                // The entry just added by the helper is the last one, so the missing file's name
                // is attached to it.
                result.Problems.back().MissingPicture = file;
            } else if (decode) {
                std::optional<std::string> bytes = source.LoadText(file);
                // This text stays in use when the bytes cannot be loaded, since the decoder, which
                // takes it as its error argument, is then not called.
                std::string error = "cannot be read";
                std::shared_ptr<render::Texture> texture =
                    bytes ? bundle::ImageDecoder::Decode(*bytes, file, error) : nullptr;
                if (!texture) {
                    problem(lineNumber,
                            key + ": the picture " + LintProblem::Quote(file) + " is broken (" + error + ")");
                    // This leaves only the current turn of the field loop; the field keeps its
                    // default and reading goes on.
                    continue;
                }
                auto sprite = render::Sprite::Whole(texture);
                sprite->name = file;
                // One width applies to all four edges, four are taken as left, bottom, right, top,
                // and none leaves the border as the sprite was made.
                if (edges.size() == 1)
                    sprite->border = {edges[0], edges[0], edges[0], edges[0]};
                else if (edges.size() == 4)
                    sprite->border = {edges[0], edges[1], edges[2], edges[3]};
                // Opposite edges may meet but not overlap: on a picture 64 pixels wide, an edge of
                // 32 passes (32 + 32 = 64), while 33 gives 66 and is refused.
                if (sprite->border.left + sprite->border.right > texture->Width() ||
                    sprite->border.bottom + sprite->border.top > texture->Height()) {
                    problem(lineNumber,
                            key + ": the edges are wider than the picture " + LintProblem::Quote(file));
                    continue;
                }
                skin.*f.member = std::move(sprite);
            }
        }
        if (!known)
            problem(lineNumber, LintProblem::Quote(key) + " is not a skin field");
    }
    bool failed = false;
    // Only entries of Error level count, so milder problems are passed on to the caller along with
    // a usable skin.
    for (const LintProblem& p : result.Problems)
        failed = failed || p.Level == Severity::Error;
    // Without decoding, the sprites were never filled in, so the caller gets the problems alone,
    // even for a manifest with no errors.
    if (!failed && decode)
        result.Skin = std::move(skin);
    return result;
}

}  // namespace cueplay::skin
