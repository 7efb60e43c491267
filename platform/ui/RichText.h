#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace cueplay::ui {

// The style of a stretch of text after the tags around it are applied.
struct SpanStyle {
    std::optional<engine::Color> color;  // none: the label's colour
    bool bold = false;
    bool italic = false;
    float size = 0.0f;  // canvas units
    int link = -1;      // index into RichText::links, or -1

    bool operator==(const SpanStyle&) const = default;
};

struct TextSpan {
    std::string text;
    SpanStyle style;
};

// Rich text as the content writes it, parsed into styled spans. Understood tags:
//   <color=#RRGGBB> <color="#RRGGBB"> (also #RRGGBBAA and a few names: red, green, blue, ...)
//   <b> <i> <size=N> <size=N%> <size=+N> <size=-N> <link="target"> <link=target> <br>
// each closed by its </tag>. Tags nest; a closing tag ends the innermost open tag of its kind. A
// "<" that does not start a well-formed known tag is text, as is everything up to its ">".
struct RichText {
    std::vector<TextSpan> spans;
    std::vector<std::string> links;  // link targets in order of appearance

    // With `enabled` false the source is shown literally (input fields).
    static RichText Parse(std::string_view source, float baseSize, bool bold = false, bool italic = false,
                          bool enabled = true);
    // The text with the tags taken out.
    std::string PlainText() const;
};

}  // namespace cueplay::ui
