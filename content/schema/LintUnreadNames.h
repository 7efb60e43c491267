#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/schema/LintProblem.h"
#include "platform/xml/Document.h"
#include "platform/xml/ReadTrace.h"

namespace cueplay::XMLSchema {

// What a document holds that the player never reads, found by comparing the document with the
// names its read asked for (an xml::ReadTrace): unknown elements and attributes, most often a
// misspelt name ("did you mean"), a rich-text tag written raw inside XML text, text inside an
// element that reads none, and a second copy of an element of which only one is read.
class LintUnreadNames {
  public:
    // `document` is the same processed text the traced read parsed.
    static std::vector<LintProblem> Find(const xml::Document& document, const xml::ReadTrace& trace,
                                         const std::string& asset);

    // A hint for a text that does not parse as XML: the rich-text tag written raw on that line
    // ("<color=#FF0000>" is no XML), or none.
    static std::optional<std::string> RawRichTextHint(std::string_view text, int line);

    // The rich-text tags of lesson texts.
    static bool IsRichTextTag(std::string_view name);
};

}  // namespace cueplay::XMLSchema
