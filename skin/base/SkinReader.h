#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/schema/IContentSource.h"
#include "content/schema/LintProblem.h"
#include "skin/base/UITextures.h"

namespace cueplay::skin {

// Reads a skin from a bundle made with `cueplay pack`, or from the folder it is packed from: the
// manifest "skin.txt" holds `Field: value` lines (colours 0xRRGGBB or 0xRRGGBBAA, flags true or
// false, pictures by the file name of a PNG or JPEG of the same source, optionally followed by the
// widths of its fixed edges for pictures drawn sliced: one number for all four, or left bottom
// right top). Blank lines and lines starting with '#' are skipped; a field left out keeps the
// built-in default.
class SkinReader {
  public:
    static constexpr const char* MANIFEST = "skin.txt";

    struct Result {
        // Present only when the skin has no error at all: a skin is used whole or not at all, so a
        // screen is never left half in one brand and half in another.
        std::optional<UITextures> Skin;
        std::vector<XMLSchema::LintProblem> Problems;
    };

    // Reads every field and decodes every picture, listing every problem (for lint); `decode`
    // false only checks that the pictures are there.
    static Result Read(XMLSchema::IContentSource& source, bool decode = true);

    // Field names of the manifest, in the order of UITextures.
    static std::vector<std::string> FieldNames();
};

}  // namespace cueplay::skin
