#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "content/schema/ISkinTextColors.h"
#include "platform/engine/Math.h"
#include "platform/xml/Binder.h"
#include "platform/xml/Document.h"
#include "platform/xml/XmlError.h"

namespace cueplay::XMLSchema {

// Reading lesson content: XML text to documents and schema records, and the content tokens with which
// one lesson text serves several module variants. Reads throw xml::XmlError; SchemaReader is the
// boundary that turns them into results.
class XMLUtils {
  public:
    static constexpr std::string_view TOKEN_ALT_TEXT_COLOR = "__ALT_TEXT_COLOR__";
    // What the colour token stands for with no skin: the default look's highlight, which reads on
    // its light panels (white would vanish on them).
    static constexpr engine::Color DEFAULT_ALT_TEXT_COLOR = engine::Color::Rgba8(0x2f, 0x6f, 0xde);
    static constexpr std::string_view TOKEN_MODULE_TYPE = "__MODULE_TYPE__";
    static constexpr std::string_view TOKEN_MODULE_REGION = "__MODULE_REGION__";
    static constexpr std::string_view TOKEN_MODULE_TYPE_END = "__END__";
    // The leftover-block pattern, kept for reference; the scanner in ParseModuleType implements it.
    static constexpr std::string_view ANY_TOKEN_REGEX = "(?=__\\w*__)(.*?)(?<=__END__)";

    static xml::Document ReadDocument(std::string_view text) { return xml::Document::Parse(text); }

    // A new T bound from the text; empty or malformed text, or a root not named after T, throws.
    template <class T>
    static std::unique_ptr<T> DeserializeText(std::string_view text) {
        if (IsBlank(text))
            throw xml::XmlError("the document is empty", 0);
        xml::Document doc = ReadDocument(text);
        return DeserializeNode<T>(doc.Root());
    }

    // A new T bound from the element, which stands as the root of T.
    template <class T>
    static std::unique_ptr<T> DeserializeNode(const xml::Element& node) {
        xml::ExpectName(node, T::XML_NAME);
        auto value = std::make_unique<T>();
        xml::Binder binder(node);
        value->Bind(binder);
        return value;
    }

    // No text, or only white space.
    static bool IsBlank(std::string_view text) {
        return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
    }

    // Every line trimmed of blanks, tabs and carriage returns; line breaks kept as they stand.
    static std::string FixWhitespace(std::string_view text);

    static std::string ParseColorTags(std::string_view text);
    static std::string ParseModuleType(std::string_view text, std::string_view moduleType,
                                       std::string_view moduleRegion);

    // "#RRGGBB" of a colour, alpha dropped.
    static std::string ColorToHex(const engine::Color& color);

    // The skin whose AltTextColor the colour token takes; none gives DEFAULT_ALT_TEXT_COLOR. It is held by
    // the running world (and cleared with it); a skin that goes away before its world clears it with nullptr.
    static void SetSkin(const ISkinTextColors* skin);
    static const ISkinTextColors* Skin();
};

}  // namespace cueplay::XMLSchema
